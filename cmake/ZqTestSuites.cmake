# Run after a test program is linked (cmake -P): lists its tests and writes one
# ctest test per GoogleTest suite, `<program>.<suite>`, which runs the program
# with --gtest_filter=<suite>.*. A suite's tests share one process; each suite
# gets a process of its own, so a crash ends only its own suite and ctest's
# output on failure is that suite's GoogleTest report.
#
# Inputs (-D): PROGRAM, NAME, WORKING_DIR, ENVIRONMENT (a ;-list), OUT_FILE.

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                TIMEOUT 60
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT_FILE}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends its name with a dot; a
  # typed suite adds "  # TypeParam = ...". Test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${NAME}.${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${NAME}.${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " ENVIRONMENT [==[${ENVIRONMENT}]==] LABELS [==[${NAME}]==])\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no test")
endif()
file(WRITE "${OUT_FILE}" "${script}")
