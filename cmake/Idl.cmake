# zq_add_idl(<target> MAIN <main.idl> [IMPORTS <a.idl> ...] TLB <Name.tlb>
#            [OBJECT_MAP <table.txt>])
#
# Compiles an IDL file (and the files it imports) with idlc into
#   ${CMAKE_BINARY_DIR}/generated/idl/<stem>.h   one header per IDL file
#   ${CMAKE_BINARY_DIR}/generated/idl/<stem>_face.h  its automation faces (the
#                                                 exception boundary over each class)
#   ${CMAKE_BINARY_DIR}/generated/idl/<stem>_stubs.cpp  the typed calls of its members
#                                                 for Invoke (zq_link_invoke_stubs)
#   ${ZQ_OUT_DIR}/<Name.tlb>                      the type library
# and, with OBJECT_MAP, checks the object-map table against the IDL and writes
#   ${CMAKE_BINARY_DIR}/generated/idl/<main>_objectmap.h  its rows
#   ${CMAKE_BINARY_DIR}/generated/idl/<main>_identity.h   the interfaces' identities
# and creates the INTERFACE library <target>: linking it adds the include
# directory (code writes #include "idl/<stem>.h"; a class source also
# "idl/<stem>_face.h") and orders the build so the
# headers and the type library exist before anything that uses them is built.
# IMPORTS must list every file imported, directly or not (idlc checks it), so
# that editing any of them reruns the compiler.
function(zq_add_idl target)
  cmake_parse_arguments(ARG "" "MAIN;TLB;OBJECT_MAP" "IMPORTS" ${ARGN})
  if(NOT ARG_MAIN OR NOT ARG_TLB)
    message(FATAL_ERROR "zq_add_idl(${target}): MAIN and TLB are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zq_add_idl(${target}): unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()

  set(gen_root ${CMAKE_BINARY_DIR}/generated)
  set(gen_dir ${gen_root}/idl)
  get_filename_component(main_abs ${ARG_MAIN} ABSOLUTE)
  get_filename_component(main_stem ${ARG_MAIN} NAME_WE)
  set(outputs ${gen_dir}/${main_stem}.h ${gen_dir}/${main_stem}_face.h)
  set(stubs ${gen_dir}/${main_stem}_stubs.cpp)
  set(import_args)
  set(import_files)
  foreach(imp ${ARG_IMPORTS})
    get_filename_component(imp_abs ${imp} ABSOLUTE)
    get_filename_component(imp_stem ${imp} NAME_WE)
    list(APPEND outputs ${gen_dir}/${imp_stem}.h ${gen_dir}/${imp_stem}_face.h)
    list(APPEND stubs ${gen_dir}/${imp_stem}_stubs.cpp)
    list(APPEND import_files ${imp_abs})
    list(APPEND import_args --import ${imp_abs})
  endforeach()
  set(tlb ${ZQ_OUT_DIR}/${ARG_TLB})
  list(APPEND outputs ${stubs} ${tlb})
  set(object_map_args)
  set(object_map_file)
  if(ARG_OBJECT_MAP)
    get_filename_component(object_map_file ${ARG_OBJECT_MAP} ABSOLUTE)
    set(object_map_args --object-map ${object_map_file})
    list(APPEND outputs ${gen_dir}/${main_stem}_objectmap.h ${gen_dir}/${main_stem}_identity.h)
  endif()

  # idlc rewrites an output only when its content changes; the Ninja
  # generator marks custom commands restat, so unchanged headers do not
  # trigger recompilation.
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND idlc --header-dir ${gen_dir} --tlb ${tlb} ${object_map_args} --strict-imports ${import_args} ${main_abs}
    DEPENDS idlc ${main_abs} ${import_files} ${object_map_file}
    COMMENT "Compiling ${ARG_MAIN} into headers and ${ARG_TLB}"
    VERBATIM)
  add_custom_target(${target}_idl DEPENDS ${outputs})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${gen_root})
  add_dependencies(${target} ${target}_idl)
  set_property(TARGET ${target} PROPERTY ZQ_TLB_FILE ${tlb})
  set_property(TARGET ${target} PROPERTY ZQ_STUB_SOURCES ${stubs})
endfunction()

# zq_link_invoke_stubs(<target> <idl target>): compiles the typed calls of the
# IDL target's automation interfaces (idl/<stem>_stubs.cpp, one source per IDL
# file, registered with the standard dispatch objects when <target> loads)
# into <target> (which links the IDL target), each file on its own (not
# batched into unity files).
function(zq_link_invoke_stubs target idl_target)
  get_target_property(stubs ${idl_target} ZQ_STUB_SOURCES)
  # Each is one forwarding call per member: no sanitizer checks (the member
  # it calls keeps its own) and no debug information, which would cost more
  # to compile than everything else in the file.
  # (nor a test target's precompiled header, built with the checks).
  set_source_files_properties(${stubs} TARGET_DIRECTORY ${target} PROPERTIES GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON
                              SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS "-fno-sanitize=all;-g0")
  target_sources(${target} PRIVATE ${stubs})
endfunction()

# zq_add_internal_idl(<target> MAIN <main.idl> [IMPORTS <a.idl> ...]
#                     [GENERATED_DIR <dir>] [HANDWRITTEN <dir>])
#
# Compiles a file of internal interfaces (and the files it imports) with idlc
# into
#   <dir>/internal/<stem>.h   the interface header of each IDL file
#   <dir>/fakes/<stem>.h      the GoogleMock classes rig::Mock<I> of each file
#   <dir>/fakes/<stem>_rec.h  the recording fakes rig::Recorder<I> of each file
#   <dir>/fakes/<stem>_any.h  the facets anyhost::Facet<I> of the fuzzers'
#                             universal fake host object (fuzz/anyhost.h)
# (<dir> is ${CMAKE_BINARY_DIR}/generated unless GENERATED_DIR says otherwise;
# no type library) and creates the INTERFACE library <target>: linking it adds
# <dir> to the include path (code writes #include "internal/<stem>.h", tests
# #include "fakes/<stem>.h" or "fakes/<stem>_rec.h") and orders the build. The
# target's property ZQ_FAKES_DIR names the folder of the mock headers. IMPORTS
# must list every file imported, directly or not (idlc checks it). HANDWRITTEN
# names the include root of the hand-written headers the IDL files cpp_include
# (such as "internal/records.h"): the target adds it to the include path too,
# and a generated internal/<stem>.h whose name a hand-written header has there
# is an error (one of them would shadow the other).
function(zq_add_internal_idl target)
  cmake_parse_arguments(ARG "" "MAIN;GENERATED_DIR;HANDWRITTEN" "IMPORTS" ${ARGN})
  if(NOT ARG_MAIN)
    message(FATAL_ERROR "zq_add_internal_idl(${target}): MAIN is required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zq_add_internal_idl(${target}): unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(gen_root ${CMAKE_BINARY_DIR}/generated)
  if(ARG_GENERATED_DIR)
    set(gen_root ${ARG_GENERATED_DIR})
  endif()
  set(header_dir ${gen_root}/internal)
  set(fakes_dir ${gen_root}/fakes)

  set(outputs)
  set(import_args)
  set(import_files)
  foreach(idl ${ARG_MAIN} ${ARG_IMPORTS})
    get_filename_component(idl_abs ${idl} ABSOLUTE)
    get_filename_component(idl_stem ${idl} NAME_WE)
    if(ARG_HANDWRITTEN AND EXISTS ${ARG_HANDWRITTEN}/internal/${idl_stem}.h)
      message(FATAL_ERROR "zq_add_internal_idl(${target}): ${idl} would generate internal/${idl_stem}.h, "
                          "which ${ARG_HANDWRITTEN}/internal/${idl_stem}.h already is")
    endif()
    list(APPEND outputs ${header_dir}/${idl_stem}.h ${fakes_dir}/${idl_stem}.h ${fakes_dir}/${idl_stem}_rec.h
                        ${fakes_dir}/${idl_stem}_any.h)
    if(NOT idl STREQUAL ARG_MAIN)
      list(APPEND import_files ${idl_abs})
      list(APPEND import_args --import ${idl_abs})
    endif()
  endforeach()
  get_filename_component(main_abs ${ARG_MAIN} ABSOLUTE)

  # As in zq_add_idl: outputs are rewritten only when their content changes.
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND idlc --header-dir ${header_dir} --fakes-dir ${fakes_dir} --strict-imports ${import_args} ${main_abs}
    DEPENDS idlc ${main_abs} ${import_files}
    COMMENT "Compiling ${ARG_MAIN} into internal interface headers, mocks and recorders"
    VERBATIM)
  add_custom_target(${target}_idl DEPENDS ${outputs})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${gen_root} ${ARG_HANDWRITTEN})
  add_dependencies(${target} ${target}_idl)
  set_property(TARGET ${target} PROPERTY ZQ_FAKES_DIR ${fakes_dir})
endfunction()
