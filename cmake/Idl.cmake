# zq_add_idl(<target> MAIN <main.idl> [IMPORTS <a.idl> ...] TLB <Name.tlb>)
#
# Compiles an IDL file (and the files it imports) with idlc into
#   ${CMAKE_BINARY_DIR}/generated/idl/<stem>.h   one header per IDL file
#   ${ZQ_OUT_DIR}/<Name.tlb>                      the type library
# and creates the INTERFACE library <target>: linking it adds the include
# directory (code writes #include "idl/<stem>.h") and orders the build so the
# headers and the type library exist before anything that uses them is built.
# IMPORTS must list every file imported, directly or not (idlc checks it), so
# that editing any of them reruns the compiler.
function(zq_add_idl target)
  cmake_parse_arguments(ARG "" "MAIN;TLB" "IMPORTS" ${ARGN})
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
  set(outputs ${gen_dir}/${main_stem}.h)
  set(import_args)
  set(import_files)
  foreach(imp ${ARG_IMPORTS})
    get_filename_component(imp_abs ${imp} ABSOLUTE)
    get_filename_component(imp_stem ${imp} NAME_WE)
    list(APPEND outputs ${gen_dir}/${imp_stem}.h)
    list(APPEND import_files ${imp_abs})
    list(APPEND import_args --import ${imp_abs})
  endforeach()
  set(tlb ${ZQ_OUT_DIR}/${ARG_TLB})
  list(APPEND outputs ${tlb})

  # idlc rewrites an output only when its content changes; the Ninja
  # generator marks custom commands restat, so unchanged headers do not
  # trigger recompilation.
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND idlc --header-dir ${gen_dir} --tlb ${tlb} --strict-imports ${import_args} ${main_abs}
    DEPENDS idlc ${main_abs} ${import_files}
    COMMENT "Compiling ${ARG_MAIN} into headers and ${ARG_TLB}"
    VERBATIM)
  add_custom_target(${target}_idl DEPENDS ${outputs})
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${gen_root})
  add_dependencies(${target} ${target}_idl)
  set_property(TARGET ${target} PROPERTY ZQ_TLB_FILE ${tlb})
endfunction()
