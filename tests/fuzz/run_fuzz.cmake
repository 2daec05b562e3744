# ctest fuzz_level_run: seeds the fuzzer with every shipped level, every template (as a level that
# instantiates it, and its text as a level's object) and the regression corpus, then fuzzes for
# SECONDS with a fixed seed. A finding fails the test and is left in WORK/findings/.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/seeds" "${WORK}/grown" "${WORK}/findings")
file(GLOB levels "${ASSETS}/levels/*.json")
foreach(f ${levels})
  file(COPY "${f}" DESTINATION "${WORK}/seeds")
endforeach()
file(GLOB templates "${ASSETS}/templates/*.json")
foreach(f ${templates})
  get_filename_component(name "${f}" NAME_WE)
  file(WRITE "${WORK}/seeds/instance-${name}.json" "{\"objects\": [{\"id\": \"t\", \"template\": \"${name}\"}]}\n")
  file(READ "${f}" text)
  file(WRITE "${WORK}/seeds/template-${name}.json" "{\"objects\": [${text}]}\n")
endforeach()
file(GLOB regressions "${CORPUS}/*")
foreach(f ${regressions})
  file(COPY "${f}" DESTINATION "${WORK}/seeds")
endforeach()

if(NOT SECONDS)
  set(SECONDS 120)
endif()
set(ENV{LT_FUZZ_ASSETS} "${ASSETS}")
set(ENV{ASAN_OPTIONS} "detect_leaks=0:abort_on_error=1:symbolize=1")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
execute_process(COMMAND "${FUZZER}" -seed=1 -max_total_time=${SECONDS} -timeout=30 -rss_limit_mb=3072 -max_len=262144
                        -print_final_stats=1 -artifact_prefix=${WORK}/findings/ "${WORK}/grown" "${WORK}/seeds"
                RESULT_VARIABLE rc)
# Slow units (over 10 s in this build) are noted, not failures: large inputs are slow under the sanitizers.
file(GLOB slow "${WORK}/findings/slow-unit-*")
foreach(f ${slow})
  message(STATUS "slow input (look at it if it is small): ${f}")
endforeach()
file(GLOB found "${WORK}/findings/crash-*" "${WORK}/findings/leak-*" "${WORK}/findings/timeout-*" "${WORK}/findings/oom-*")
if(NOT rc EQUAL 0 OR found)
  message(FATAL_ERROR "the level fuzzer found a fault (exit ${rc}); the input is in ${WORK}/findings/. "
                      "Mend it, then add the input to tests/fuzz/corpus/ so that fuzz_level_corpus keeps it refused or loaded cleanly.")
endif()
