# What the consumer scripts share: run(<succeeds|fails> <command>...) runs a command and stops the
# test unless it ends as said; what it printed is left in `said`. append_toolchain() below.
function(run expect)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "succeeds" AND NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
  elseif(expect STREQUAL "fails" AND status EQUAL 0)
    message(FATAL_ERROR "succeeded, but should have failed: ${ARGN}\n${out}")
  endif()
  set(said "${out}" PARENT_SCOPE)
endfunction()

# Appends to the list `configure` the options that choose the compilers COMPILERS
# (<c compiler>;<c++ compiler>) and the toolchain file TOOLCHAIN, where they are given.
function(append_toolchain _list)
  set(options ${${_list}})
  if(COMPILERS)
    list(GET COMPILERS 0 c_compiler)
    list(GET COMPILERS 1 cxx_compiler)
    list(APPEND options -DCMAKE_C_COMPILER=${c_compiler} -DCMAKE_CXX_COMPILER=${cxx_compiler})
  endif()
  if(TOOLCHAIN)
    list(APPEND options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
  endif()
  set(${_list} "${options}" PARENT_SCOPE)
endfunction()
