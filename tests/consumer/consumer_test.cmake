# Builds the example project under examples/embed against vortell as its users build theirs, and
# checks what they rely on: the program holds exactly the file's bytes, the initializer is made
# again when the input or the tool changes, and a failing run fails the build and leaves no
# initializer behind.
#   cmake -DMODE=<package|subdirectory|make> -DSOURCE_DIR=<vortell source> -DPREFIX=<installed>
#         -DWORK=<scratch folder> [-DGENERATOR=<CMake generator>] -P consumer_test.cmake

# Runs a command; unless it ends as `expect` says (succeeds, fails), the test fails. Its output
# is left in `said`.
function(run expect)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "succeeds" AND NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
  elseif(expect STREQUAL "fails" AND status EQUAL 0)
    message(FATAL_ERROR "succeeded, but should have failed: ${ARGN}\n${out}")
  endif()
  set(said "${out}" PARENT_SCOPE)
endfunction()

# Touches `touched` and builds again: the initializer must have been made again.
function(expect_made_again_after_touching touched why)
  file(TIMESTAMP "${initializer}" before "%Y-%m-%d %H:%M:%S.%f")
  run(succeeds "${CMAKE_COMMAND}" -E touch "${touched}")
  run(succeeds ${build})
  file(TIMESTAMP "${initializer}" after "%Y-%m-%d %H:%M:%S.%f")
  if(after STREQUAL before)
    message(FATAL_ERROR "${initializer} was not made again after ${why}")
  endif()
endfunction()

# Gives the input more than the tool takes: the build must fail and leave none of the
# initializers behind. The build goes on past the first failure, so that every run fails.
function(expect_failed_build)
  string(REPEAT "x" 65536 too_large)
  file(WRITE "${input}" "${too_large}")
  run(fails ${build} ${keep_going})
  if(NOT said MATCHES "is larger than 65535 bytes")
    message(FATAL_ERROR "the failed build did not say why:\n${said}")
  endif()
  foreach(made IN LISTS initializers)
    if(EXISTS "${made}" OR EXISTS "${made}.partial")
      message(FATAL_ERROR "a failed build left ${made} behind")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE_DIR}/examples/embed/" DESTINATION "${WORK}/src")
set(input "${WORK}/src/greeting.txt")

# What each way of building differs in: the build command, the program it makes, the
# initializers it writes, and the tool it runs (Make names the tool, so has none to depend on).
if(MODE STREQUAL "make")
  set(build make -C "${WORK}/src" "VORTELL=${PREFIX}/bin/vortell")
  set(keep_going -k)
  set(program "${WORK}/src/raw")
  set(initializers "${WORK}/src/greeting.inc")
  set(tool "")
elseif(MODE STREQUAL "package" OR MODE STREQUAL "subdirectory")
  if(MODE STREQUAL "package")
    set(use_vortell "-DCMAKE_PREFIX_PATH=${PREFIX}")
    set(tool "${PREFIX}/bin/vortell")
  else()
    set(use_vortell "-DVORTELL_SOURCE_DIR=${SOURCE_DIR}")
    set(tool "${WORK}/build/vortell/vortell")
  endif()
  if(GENERATOR)
    set(generator -G "${GENERATOR}")
  endif()
  run(succeeds "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build" ${generator} ${use_vortell})
  set(build "${CMAKE_COMMAND}" --build "${WORK}/build")
  if(GENERATOR MATCHES "Makefiles")
    set(keep_going -- -k)
  elseif(GENERATOR MATCHES "Ninja")
    set(keep_going -- -k 0)
  endif()
  set(program "${WORK}/build/embed")
  set(initializers "${WORK}/build/greeting.inc" "${WORK}/build/greeting_part.inc")
else()
  message(FATAL_ERROR "MODE must be package, subdirectory or make, not \"${MODE}\"")
endif()
list(GET initializers 0 initializer)

run(succeeds ${build})
run(succeeds "${program}" "${input}")

expect_made_again_after_touching("${input}" "the input was touched")
if(tool)
  expect_made_again_after_touching("${tool}" "the tool changed")
endif()

file(COPY_FILE "${SOURCE_DIR}/tests/data/all_bytes.bin" "${input}")
run(succeeds "${CMAKE_COMMAND}" -E touch "${input}")
run(succeeds ${build})
run(succeeds "${program}" "${input}")

expect_failed_build()
