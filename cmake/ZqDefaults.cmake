# Compiler settings shared by every target of the project.

set(ZQ_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ZqTestSuites.cmake)

# Warnings are errors only where asked (the dev preset, which CI runs): a
# user's optimised build must not break on a warning that a newer or older
# compiler adds.
option(ZQ_WERROR "Treat compiler warnings as errors" OFF)
set(ZQ_WARNINGS -Wall -Wextra)
if(ZQ_WERROR)
  list(APPEND ZQ_WARNINGS -Werror)
endif()

# g++ hands its assembly to the assembler through a pipe rather than a file in
# /tmp: under the sanitizers a batch's assembly runs to hundreds of megabytes.
add_compile_options($<$<CXX_COMPILER_ID:GNU>:-pipe>)

if(ZQ_SANITIZE)
  set(ZQ_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZQ_SAN_FLAGS})
  add_link_options(${ZQ_SAN_FLAGS})
endif()

# The sanitizers' options for every program ctest runs (the test programs, the
# sample host session, the corpus replays): leaks are checked, the first
# undefined behaviour ends the run with its stack, and AddressSanitizer gives
# every frame a stack of its own that outlives the call
# (detect_stack_use_after_return), so a test that keeps, or leaves something
# holding, a pointer into a frame that has returned reads poisoned memory and
# is reported rather than passing by luck of the stack. Programs run by hand
# get these by setting the same variables.
set(ZQ_SANITIZER_TEST_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

if(ZQ_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# zq_defaults(<target>): the warnings of project code.
function(zq_defaults target)
  target_compile_options(${target} PRIVATE ${ZQ_WARNINGS})
endfunction()

# Test programs keep line tables only (enough for sanitizer reports and
# backtraces): full debug information of GoogleMock's templates costs more to
# build than anything else in a test. They are compiled without optimisation
# in every build type: the library under test keeps the build's optimisation,
# and optimising GoogleMock's templates would triple the tests' build time.
# With the sanitizers, the test code drops UndefinedBehaviorSanitizer's checks
# on every pointer use (null, alignment, object size, dynamic type, pointer
# arithmetic): they cost a third of the tests' build, AddressSanitizer still
# catches a bad pointer there, and the library, the stand-ins and the rig keep
# every check.
set(ZQ_TEST_COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-g1> -O0)
if(ZQ_SANITIZE)
  list(APPEND ZQ_TEST_COMPILE_OPTIONS
       -fno-sanitize=null,alignment,object-size,vptr,pointer-overflow,nonnull-attribute,returns-nonnull-attribute)
endif()

# zq_test(<name> SOURCES ... LIBS ...): one GoogleTest program, normally all
# the tests of one tests/ folder (each program pays for its own link of
# GoogleMock and the rig; white-box tests link libziqlon_whitebox.so). Every
# program reuses the tests' precompiled header (tests/support) and is
# registered with ctest one test per GoogleTest suite (ZqTestSuites.cmake).
# UNITY compiles the folder's files in batches of up to eight (ZQ_UNITY):
# the mocks, recorders and suites they share are then instantiated once per
# batch rather than once per file. Files of one folder are then one
# translation unit: names in their anonymous namespaces must not clash, and a
# file with definitions of its own (COMPILE_DEFINITIONS) stays out of the batch.
option(ZQ_UNITY "Compile the library's files and each test folder's files in batches (unity build)" ON)

# The test programs' compiles are the build's heaviest in memory (a batch of
# test files under the sanitizers peaks near 3.5 GB); at -j$(nproc) on a
# machine with less than that per core they could exhaust its memory. With
# Ninja they share a job pool sized from the machine's memory, so the rest of
# the build keeps every core while at most that many of them run at once.
set(ZQ_TEST_COMPILE_MB 4096 CACHE STRING "Memory (MiB) one test program's compile may take; sizes the job pool of those compiles")
cmake_host_system_information(RESULT zq_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR ZQ_TEST_COMPILE_JOBS "${zq_memory_mb} / ${ZQ_TEST_COMPILE_MB}")
if(ZQ_TEST_COMPILE_JOBS LESS 1)
  set(ZQ_TEST_COMPILE_JOBS 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS zq_test_compile=${ZQ_TEST_COMPILE_JOBS})
function(zq_test name)
  cmake_parse_arguments(ARG "GMOCK;UNITY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_UNITY AND ZQ_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  zq_defaults(${name})
  set_target_properties(${name} PROPERTIES JOB_POOL_COMPILE zq_test_compile)
  target_compile_options(${name} PRIVATE ${ZQ_TEST_COMPILE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gmock_main)
  if(TARGET zq_test_pch)
    target_precompile_headers(${name} REUSE_FROM zq_test_pch)
  endif()
  set(env "${ZQ_SANITIZER_TEST_ENV}")
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    BYPRODUCTS ${suites}
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D NAME=${name} -D WORKING_DIR=${ZQ_OUT_DIR}
            "-DENVIRONMENT=${env}" -D OUT_FILE=${suites} -P ${ZQ_TEST_SUITES_SCRIPT}
    VERBATIM)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake
       "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()
