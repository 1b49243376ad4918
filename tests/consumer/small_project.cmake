# Builds the project in <NAME>/ with the Makefiles generator and runs its program, <NAME>, which
# checks what it holds; with INSIDE, from a copy of the project with the build folder inside it.
#   cmake -DSOURCE_DIR=<this folder> -DNAME=<project> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         [-DINSIDE=ON] -P small_project.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(source "${SOURCE_DIR}/${NAME}")
set(build "${WORK}")
if(INSIDE)
  file(COPY "${source}/" DESTINATION "${WORK}/source")
  set(source "${WORK}/source")
  set(build "${WORK}/source/build")
endif()
run(succeeds "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "Unix Makefiles"
    "-DCMAKE_PREFIX_PATH=${PREFIX}")
run(succeeds "${CMAKE_COMMAND}" --build "${build}")
run(succeeds "${build}/${NAME}")
