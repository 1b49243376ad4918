# A library of files installed and exported by one project, and found, linked and run by
# another: the header is installed with it, and the program holds the file's bytes.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -P installed_library.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(data "${WORK}/data/data.bin")
file(WRITE "${data}" "the bytes of the installed library")
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/installed_library/producer" -B "${WORK}/producer"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DDATA=${data}" "-DCMAKE_INSTALL_PREFIX=${WORK}/installed")
run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/producer" --target install)
if(NOT EXISTS "${WORK}/installed/include/assets.h")
  message(FATAL_ERROR "the library's header was not installed")
endif()
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/installed_library/consumer" -B "${WORK}/consumer"
    "-DCMAKE_PREFIX_PATH=${WORK}/installed" "-DCHECK=${SOURCE_DIR}/cached/main.c")
run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/consumer")
run(succeeds "${WORK}/consumer/consumer" "${data}")
