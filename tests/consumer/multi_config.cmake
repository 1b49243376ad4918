# A build with Ninja Multi-Config switched between its configurations with nothing changed: the
# step runs in the first build alone, and each configuration's program holds the file's bytes.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -P multi_config.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(data "${WORK}/data/data.bin")
file(WRITE "${data}" "the bytes of every configuration")
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/cached" -B "${WORK}/build" -G "Ninja Multi-Config"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DDATA=${data}")
set(build 0)
foreach(config Release Debug Release Debug)
  run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/build" --config ${config})
  if(build GREATER 0 AND said MATCHES "vortell: embedding")
    message(FATAL_ERROR "a switch to ${config} with nothing changed ran the step:\n${said}")
  endif()
  run(succeeds "${WORK}/build/${config}/cached" "${data}")
  math(EXPR build "${build} + 1")
endforeach()
