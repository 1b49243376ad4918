# Builds the project in shared_output/ clean, in parallel, again and again with the Makefiles
# generator: every build must succeed, however its steps that write the one output interleave.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch> -P shared_output.cmake
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/shared_output" -B "${WORK}"
                        -G "Unix Makefiles" "-DCMAKE_PREFIX_PATH=${PREFIX}"
                OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring failed:\n${said}")
endif()
foreach(attempt RANGE 1 10)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}" --target clean)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}" -j 16
                  OUTPUT_VARIABLE said ERROR_VARIABLE said RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "clean parallel build ${attempt} of 10 failed:\n${said}")
  endif()
endforeach()
