# A build whose compiles distcc sends to another machine: here a distccd in a mount namespace of
# its own, which sees at the path of the build folder one of its own, holding other bytes where
# the copy of the bytes would be, as a machine that built the project there before would. The
# program must hold the bytes of this build's file.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DDISTCC=<distcc> -DDISTCCD=<distccd> -P distributed.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(data "${WORK}/data/data.bin")
set(build "${WORK}/build")
file(WRITE "${data}" "the bytes of this build")
file(MAKE_DIRECTORY "${build}")

# The other machine, on a free port found now (one taken makes distccd end at once, with 102),
# with a folder for its log that its user may write; it ends by itself should the test stop
# early.
set(server "${WORK}/server")
file(MAKE_DIRECTORY "${server}")
run(succeeds chown nobody "${server}")
set(other_machine [=[
mount -t tmpfs other "$1" && mkdir -p "$1/vortell/assets" &&
printf 'the bytes another build left at this path' >"$1/vortell/assets/assets.bin" &&
exec "$2" --daemon --allow 127.0.0.1 --listen 127.0.0.1 --port "$3" --user nobody \
    --lifetime 300 --pid-file "$4/pid" --log-file "$4/log" --log-level info
]=])
foreach(attempt RANGE 20)
  string(RANDOM LENGTH 4 ALPHABET 0123456789 digits)
  math(EXPR port "20000 + ${digits}")
  execute_process(COMMAND unshare -m sh -c "${other_machine}" sh "${build}" "${DISTCCD}" ${port}
                  "${server}" RESULT_VARIABLE started OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(started EQUAL 0)
    break()
  elseif(NOT started EQUAL 102 OR attempt EQUAL 20)
    message(FATAL_ERROR "distccd did not start (${started}):\n${out}")
  endif()
  file(REMOVE "${server}/log")
endforeach()
foreach(attempt RANGE 100)
  if(EXISTS "${server}/log")
    file(READ "${server}/log" served)
    if(served MATCHES "daemon started")
      break()
    endif()
  endif()
  execute_process(COMMAND sleep 0.1)
endforeach()

set(ENV{DISTCC_HOSTS} "127.0.0.1:${port}/4")
set(ENV{DISTCC_DIR} "${WORK}/distcc")
file(MAKE_DIRECTORY "$ENV{DISTCC_DIR}")
set(ENV{DISTCC_FALLBACK} 0)
set(ENV{DISTCC_SKIP_LOCAL_RETRY} 1)
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/cached" -B "${build}"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DDATA=${data}" "-DCMAKE_C_COMPILER_LAUNCHER=${DISTCC}")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}"
                RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(built EQUAL 0)
  execute_process(COMMAND "${build}/cached" "${data}" RESULT_VARIABLE held ERROR_VARIABLE out)
endif()
file(READ "${server}/pid" pid)
string(STRIP "${pid}" pid)
execute_process(COMMAND kill "${pid}")
file(READ "${server}/log" served)
if(NOT built EQUAL 0 OR NOT held EQUAL 0)
  message(FATAL_ERROR "the distributed build failed, or its program lacks the bytes:\n${out}")
endif()
# The library's source was compiled over there.
if(NOT served MATCHES "COMPILE_OK[^\n]*assets[.]c")
  message(FATAL_ERROR "the library's source was not compiled by distccd:\n${served}")
endif()
