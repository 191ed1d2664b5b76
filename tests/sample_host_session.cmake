# Runs the sample host session (PROGRAM) and checks that it ends with 0 and
# that its standard output holds every line of EXPECTED (one line a session
# must reach per line of the file). The output is printed whole, so that the
# test's fail expression still sees a sanitizer's report.
execute_process(COMMAND ${PROGRAM} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}")
message("${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the session ended with ${rc}")
endif()
file(STRINGS ${EXPECTED} lines)
foreach(line IN LISTS lines)
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the session never printed: ${line}")
  endif()
endforeach()
