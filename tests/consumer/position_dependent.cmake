# A library of files in a build that is not position-independent (as firmware's is): the program
# holds the file's bytes, and nothing of the bytes' object is writable, so that a linker script
# puts all of it where it puts .rodata (in flash), with no .data.rel.ro or .got to copy to RAM.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -P position_dependent.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(data "${WORK}/data/data.bin")
file(WRITE "${data}" "the bytes of a program that is not position-independent")
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/cached" -B "${WORK}/build"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DDATA=${data}" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
    -DCMAKE_C_FLAGS=-fno-pie -DCMAKE_EXE_LINKER_FLAGS=-no-pie)
run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/build")
run(succeeds "${WORK}/build/cached" "${data}")
archive_members(ar "${WORK}/build/libassets.a" "${WORK}/members" members)
list(FILTER members INCLUDE REGEX "/assets-bytes\\.o$")
if(NOT members)
  message(FATAL_ERROR "the archive holds no assets-bytes.o")
endif()
list(GET members 0 object)
run(succeeds readelf -SW "${object}")
string(REGEX MATCHALL "\\] \\.[^ ]+ +[A-Z_]+ +[0-9a-f]+ [0-9a-f]+ [0-9a-f]+ [0-9a-f]+ +[A-Z]*W" writable
       "${said}")
if(writable OR said MATCHES "\\.data\\.rel\\.ro")
  message(FATAL_ERROR "the bytes' object has writable sections:\n${said}")
endif()
if(NOT said MATCHES "\\.rodata\\.assets_files")
  message(FATAL_ERROR "the table's rows are not in .rodata:\n${said}")
endif()
