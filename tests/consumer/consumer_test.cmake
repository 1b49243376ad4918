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

function(stamp file variable)
  file(TIMESTAMP "${file}" time "%Y-%m-%d %H:%M:%S.%f")
  set(${variable} "${time}" PARENT_SCOPE)
endfunction()

function(expect_made_again file before why)
  stamp("${file}" after)
  if(after STREQUAL before)
    message(FATAL_ERROR "${file} was not made again after ${why}")
  endif()
endfunction()

# Gives the input more than the tool takes: the build must fail and leave none of the
# initializers behind. The build goes on past the first failure, so that every run fails.
function(expect_failed_build input initializers)
  string(REPEAT "x" 65536 too_large)
  file(WRITE "${input}" "${too_large}")
  run(fails ${ARGN})
  if(NOT said MATCHES "is larger than 65535 bytes")
    message(FATAL_ERROR "the failed build did not say why:\n${said}")
  endif()
  foreach(initializer IN LISTS initializers)
    if(EXISTS "${initializer}" OR EXISTS "${initializer}.partial")
      message(FATAL_ERROR "a failed build left ${initializer} behind")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE_DIR}/examples/embed/" DESTINATION "${WORK}/src")
set(input "${WORK}/src/greeting.txt")
set(all_bytes "${SOURCE_DIR}/tests/data/all_bytes.bin")

if(MODE STREQUAL "make")
  set(make make -C "${WORK}/src" "VORTELL=${PREFIX}/bin/vortell")
  set(initializer "${WORK}/src/greeting.inc")
  run(succeeds ${make})
  run(succeeds "${WORK}/src/raw" "${input}")
  stamp("${initializer}" before)
  run(succeeds "${CMAKE_COMMAND}" -E touch "${input}")
  run(succeeds ${make})
  expect_made_again("${initializer}" "${before}" "the input was touched")
  file(COPY_FILE "${all_bytes}" "${input}")
  run(succeeds "${CMAKE_COMMAND}" -E touch "${input}")
  run(succeeds ${make})
  run(succeeds "${WORK}/src/raw" "${input}")
  expect_failed_build("${input}" "${initializer}" ${make} -k)
  return()
endif()

if(MODE STREQUAL "package")
  set(use_vortell "-DCMAKE_PREFIX_PATH=${PREFIX}")
  set(tool "${PREFIX}/bin/vortell")
elseif(MODE STREQUAL "subdirectory")
  set(use_vortell "-DVORTELL_SOURCE_DIR=${SOURCE_DIR}")
  set(tool "${WORK}/build/vortell/vortell")
else()
  message(FATAL_ERROR "MODE must be package, subdirectory or make, not \"${MODE}\"")
endif()
if(GENERATOR)
  set(generator -G "${GENERATOR}")
endif()
set(build "${CMAKE_COMMAND}" --build "${WORK}/build")
if(GENERATOR MATCHES "Makefiles")
  set(keep_going -- -k)
elseif(GENERATOR MATCHES "Ninja")
  set(keep_going -- -k 0)
endif()
set(initializer "${WORK}/build/greeting.inc")

run(succeeds "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build" ${generator} ${use_vortell})
run(succeeds ${build})
run(succeeds "${WORK}/build/embed" "${input}")

stamp("${initializer}" before)
run(succeeds "${CMAKE_COMMAND}" -E touch "${input}")
run(succeeds ${build})
expect_made_again("${initializer}" "${before}" "the input was touched")

stamp("${initializer}" before)
run(succeeds "${CMAKE_COMMAND}" -E touch "${tool}")
run(succeeds ${build})
expect_made_again("${initializer}" "${before}" "the tool changed")

file(COPY_FILE "${all_bytes}" "${input}")
run(succeeds "${CMAKE_COMMAND}" -E touch "${input}")
run(succeeds ${build})
run(succeeds "${WORK}/build/embed" "${input}")

expect_failed_build("${input}" "${initializer};${WORK}/build/greeting_part.inc" ${build} ${keep_going})
