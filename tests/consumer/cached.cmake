# A build whose compiles go through a cache that keys on the source's text (sccache): a file
# changed to new bytes of the same size must reach the program, not the cached object of the
# old ones; and a second build folder with the same cache, as a fresh checkout of CI, too. Run
# by cached.sh, which starts the cache's server.
#   sh cached.sh <scratch> cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell>
#         -DWORK=<scratch> -P cached.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}/one" "${WORK}/two" "${WORK}/data")
set(data "${WORK}/data/data.bin")
set(builds "")
foreach(bytes "first bytes" "other bytes" "first bytes")
  file(WRITE "${data}" "${bytes}")
  foreach(build one two)
    set(folder "${WORK}/${build}")
    if(NOT EXISTS "${folder}")
      run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/cached" -B "${folder}"
          "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DDATA=${data}" -DCMAKE_C_COMPILER_LAUNCHER=sccache)
    endif()
    run(succeeds "${CMAKE_COMMAND}" --build "${folder}")
    run(succeeds "${folder}/cached" "${data}")
  endforeach()
endforeach()
# The cache served what it could: the steps are cached, not refused.
run(succeeds sccache --show-stats)
message("${said}")
