# What the consumer scripts share: run(<succeeds|fails> <command>...) runs a command and stops the
# test unless it ends as said; what it printed is left in `said`.
function(run expect)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "succeeds" AND NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
  elseif(expect STREQUAL "fails" AND status EQUAL 0)
    message(FATAL_ERROR "succeeded, but should have failed: ${ARGN}\n${out}")
  endif()
  set(said "${out}" PARENT_SCOPE)
endfunction()
