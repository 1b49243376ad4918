# A build whose compiles distcc sends to another machine: a distccd that distributed.sh starts
# in a mount namespace of its own, which sees at the path of the build folder one of its own,
# holding other bytes where the copy of the bytes would be, as a machine that built the project
# there before would. The program must hold the bytes of this build's file.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<distributed.sh's folder>
#         -DPORT=<distccd's port> -P distributed.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
set(data "${WORK}/data/data.bin")
set(build "${WORK}/build")
set(server "${WORK}/server")
file(WRITE "${data}" "the bytes of this build")

set(ENV{DISTCC_HOSTS} "127.0.0.1:${PORT}/4")
set(ENV{DISTCC_DIR} "${WORK}/distcc")
file(MAKE_DIRECTORY "$ENV{DISTCC_DIR}")
set(ENV{DISTCC_FALLBACK} 0)
set(ENV{DISTCC_SKIP_LOCAL_RETRY} 1)
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/cached" -B "${build}"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DDATA=${data}" -DCMAKE_C_COMPILER_LAUNCHER=distcc)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}"
                RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(built EQUAL 0)
  execute_process(COMMAND "${build}/cached" "${data}" RESULT_VARIABLE held ERROR_VARIABLE out)
endif()
file(READ "${server}/log" served)
if(NOT built EQUAL 0 OR NOT held EQUAL 0)
  message(FATAL_ERROR "the distributed build failed, or its program lacks the bytes:\n${out}")
endif()
# The library's source was compiled over there.
if(NOT served MATCHES "COMPILE_OK[^\n]*assets[.]c")
  message(FATAL_ERROR "the library's source was not compiled by distccd:\n${served}")
endif()
