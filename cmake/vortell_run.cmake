# Runs vortell into a file for a build step: the output appears only when the run succeeded,
# so a failed run leaves no stale or half-written initializer behind.
#   cmake -DVORTELL=<tool> -DINPUT=<file> -DTYPE=<D|H> [-DSTART=n] [-DEND=n] -DOUTPUT=<file> -P vortell_run.cmake
set(args "${INPUT}" "${TYPE}")
if(DEFINED START AND NOT START STREQUAL "")
  list(APPEND args "${START}")
  if(DEFINED END AND NOT END STREQUAL "")
    list(APPEND args "${END}")
  endif()
elseif(DEFINED END AND NOT END STREQUAL "")
  list(APPEND args 0 "${END}")
endif()

set(partial "${OUTPUT}.partial")
execute_process(COMMAND "${VORTELL}" ${args} OUTPUT_FILE "${partial}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # The tool says why on its standard output: show that as it is, unwrapped.
  file(READ "${partial}" said)
  file(REMOVE "${partial}" "${OUTPUT}")
  list(JOIN args " " shown)
  message(NOTICE "${said}")
  message(FATAL_ERROR "vortell ${shown} failed (status ${status}); ${OUTPUT} was not written")
endif()
file(RENAME "${partial}" "${OUTPUT}")
