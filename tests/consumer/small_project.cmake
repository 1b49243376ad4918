# Builds the project in <NAME>/ with the Makefiles generator and runs its program, <NAME>, which
# checks what it holds.
#   cmake -DSOURCE_DIR=<this folder> -DNAME=<project> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -P small_project.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/${NAME}" -B "${WORK}" -G "Unix Makefiles"
    "-DCMAKE_PREFIX_PATH=${PREFIX}")
run(succeeds "${CMAKE_COMMAND}" --build "${WORK}")
run(succeeds "${WORK}/${NAME}")
