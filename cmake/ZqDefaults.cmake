# Compiler settings shared by every target of the project.

# Warnings are errors only where asked (the dev preset, which CI runs): a
# user's optimised build must not break on a warning that a newer or older
# compiler adds.
option(ZQ_WERROR "Treat compiler warnings as errors" OFF)
set(ZQ_WARNINGS -Wall -Wextra)
if(ZQ_WERROR)
  list(APPEND ZQ_WARNINGS -Werror)
endif()

if(ZQ_SANITIZE)
  set(ZQ_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${ZQ_SAN_FLAGS})
  add_link_options(${ZQ_SAN_FLAGS})
endif()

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
# build than anything else in a test.
set(ZQ_TEST_COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-g1>)

# zq_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, each test
# registered with ctest through gtest_discover_tests. Programs that link the
# rig reuse its precompiled header.
function(zq_test name)
  cmake_parse_arguments(ARG "GMOCK" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  zq_defaults(${name})
  target_compile_options(${name} PRIVATE ${ZQ_TEST_COMPILE_OPTIONS})
  if("zq_rig" IN_LIST ARG_LIBS AND TARGET zq_test_pch)
    target_precompile_headers(${name} REUSE_FROM zq_test_pch)
  endif()
  if(ARG_GMOCK)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gmock_main)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${ZQ_OUT_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
