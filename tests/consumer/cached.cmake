# A build whose compiles go through a cache that keys on the source's text (sccache): a file
# changed to new bytes of the same size must reach the program, not the cached object of the
# old ones; and a second build folder with the same cache, as a fresh checkout of CI, too.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DSCCACHE=<sccache> -P cached.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
# A cache and a server of this test's own, on a free port found now: the server is started
# here, on another port where one is taken.
set(ENV{SCCACHE_DIR} "${WORK}/cache")
set(ENV{SCCACHE_IDLE_TIMEOUT} 60)
foreach(attempt RANGE 20)
  string(RANDOM LENGTH 4 ALPHABET 0123456789 digits)
  math(EXPR port "20000 + ${digits}")
  set(ENV{SCCACHE_SERVER_PORT} ${port})
  execute_process(COMMAND "${SCCACHE}" --start-server RESULT_VARIABLE started
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(started EQUAL 0)
    break()
  elseif(attempt EQUAL 20)
    message(FATAL_ERROR "sccache's server did not start (${started}):\n${out}")
  endif()
endforeach()
set(data "${WORK}/data/data.bin")
set(builds "")
foreach(bytes "first bytes" "other bytes" "first bytes")
  file(WRITE "${data}" "${bytes}")
  foreach(build one two)
    set(folder "${WORK}/${build}")
    if(NOT EXISTS "${folder}")
      run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/cached" -B "${folder}"
          "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DDATA=${data}" -DCMAKE_C_COMPILER_LAUNCHER=${SCCACHE})
    endif()
    run(succeeds "${CMAKE_COMMAND}" --build "${folder}")
    run(succeeds "${folder}/cached" "${data}")
  endforeach()
endforeach()
# The cache served what it could: the steps are cached, not refused.
run(succeeds "${SCCACHE}" --show-stats)
message("${said}")
execute_process(COMMAND "${SCCACHE}" --stop-server OUTPUT_QUIET ERROR_QUIET)
