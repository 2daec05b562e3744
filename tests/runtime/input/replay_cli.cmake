# Runs lasttrain headless with --replay SCRIPT and checks the exit code (EXPECT_RC) and, when given,
# that standard error contains EXPECT_TEXT. Called by ctest with -D LASTTRAIN=… -D SCRIPT=… -D DATA=….
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${LASTTRAIN}" --headless --level MainMenu --frames 600 --data-dir "${DATA}" --replay "${SCRIPT}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL EXPECT_RC)
  message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_RC}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED EXPECT_TEXT)
  string(FIND "${err}" "${EXPECT_TEXT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error does not contain \"${EXPECT_TEXT}\":\n${err}")
  endif()
endif()
