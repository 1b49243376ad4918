# Builds the project in shared_output/ clean, in parallel, again and again with the Makefiles
# generator: every build must succeed, however its steps that write the one output interleave.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch> -P shared_output.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/shared_output" -B "${WORK}" -G "Unix Makefiles"
    "-DCMAKE_PREFIX_PATH=${PREFIX}")
foreach(attempt RANGE 1 10)
  run(succeeds "${CMAKE_COMMAND}" --build "${WORK}" --target clean)
  run(succeeds "${CMAKE_COMMAND}" --build "${WORK}" -j 16)
  # Every program holds the one output, whole.
  foreach(n RANGE 1 8)
    run(succeeds "${WORK}/program_${n}" "${SOURCE_DIR}/shared_output/main.c")
  endforeach()
endforeach()
