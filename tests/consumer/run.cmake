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

# Sets `out` to the objects that the archive ARCHIVE holds, as `ar` (AR) gives them: extracted
# into the new folder FOLDER, or, where the archive is thin, where its members are.
function(archive_members ar archive folder out)
  file(READ "${archive}" magic LIMIT 8)
  cmake_path(GET archive PARENT_PATH base)
  if(magic MATCHES "^!<thin>")
    run(succeeds "${ar}" t "${archive}")
    string(REGEX MATCHALL "[^\n]+" members "${said}")
    list(TRANSFORM members REPLACE "^([^/])" "${base}/\\1")
  else()
    file(MAKE_DIRECTORY "${folder}")
    run(succeeds "${ar}" x "${archive}" WORKING_DIRECTORY "${folder}")
    file(GLOB members "${folder}/*")
  endif()
  set(${out} "${members}" PARENT_SCOPE)
endfunction()
