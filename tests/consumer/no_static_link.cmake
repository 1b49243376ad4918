# Builds vortell as the README says with compilers that refuse -static, as on a system without
# the static C runtime: the build must still give a working, dynamically linked tool.
#   cmake -DSOURCE_DIR=<vortell source> -DWORK=<scratch folder> -P no_static_link.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin")
foreach(compiler gcc g++)
  find_program(real_${compiler} ${compiler} REQUIRED NO_CACHE)
  file(WRITE "${WORK}/${compiler}" "#!/bin/sh
for a in \"$@\"; do [ \"$a\" = -static ] && { echo 'ld: cannot find -lc' >&2; exit 1; }; done
exec '${real_${compiler}}' \"$@\"
")
  file(COPY "${WORK}/${compiler}" DESTINATION "${WORK}/bin"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK}/build"
    "-DCMAKE_C_COMPILER=${WORK}/bin/gcc" "-DCMAKE_CXX_COMPILER=${WORK}/bin/g++")
if(NOT said MATCHES "vortell: linking vortell and vortell-embed dynamically \\(-static does not link")
  message(FATAL_ERROR "configuring did not choose a dynamic link:\n${said}")
endif()
run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/build")
file(WRITE "${WORK}/ab" "ab")
run(succeeds "${WORK}/build/vortell" "${WORK}/ab" h)
if(NOT said STREQUAL "\n{\n    0x61,0x62\n};\n\n")
  message(FATAL_ERROR "the dynamically linked tool gave:\n${said}")
endif()
