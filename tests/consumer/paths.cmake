# Builds the project in paths/ with the Makefiles generator and runs it.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch> -P paths.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/paths" -B "${WORK}" -G "Unix Makefiles"
    "-DCMAKE_PREFIX_PATH=${PREFIX}")
run(succeeds "${CMAKE_COMMAND}" --build "${WORK}")
run(succeeds "${WORK}/paths")
