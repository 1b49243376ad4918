# Builds the project in edited/ from a copy, with GENERATOR, through a vortell-embed that strace
# holds back for 3 s at the first SYSCALL, and meanwhile edits a file of the table and adds one
# to its folder, or with SAME_SIZE edits a file of a table of files alone to other bytes of its
# size, so that the step finds its source and header unchanged and Ninja 1.11 records the
# newest input's time as the step's. That build may fail, saying the file changed while it was read, or succeed; the
# next build must hold the edit either way, never leave the build believing old bytes current.
# Then the folder that a custom target of DEPENDS fills is changed, and the build that runs the
# target holds the new bytes.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DGENERATOR=<CMake generator> -DSYSCALL=<linkat|write> [-DSAME_SIZE=ON]
#         -P edited_while_built.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(source "${WORK}/source")
set(build "${WORK}/build")
file(COPY "${SOURCE_DIR}/edited/" DESTINATION "${source}")
file(WRITE "${source}/web/a.txt" "one\n")
file(WRITE "${source}/web/more/b.txt" "b\n")
file(WRITE "${source}/bundle/a.txt" "first\n")
file(WRITE "${source}/web/plain.txt" "one\n")
# The step's program, held back only where the build is asked to hold it (LeakSanitizer, in a
# sanitizer build, cannot run under a tracer).
file(WRITE "${WORK}/embed.sh" "#!/bin/sh
[ -z \"$HOLD\" ] && exec '${PREFIX}/bin/vortell-embed' \"$@\"
export ASAN_OPTIONS=\"\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0\"
exec strace -f -o /dev/null -e trace=${SYSCALL} -e inject=${SYSCALL}:delay_enter=3000000:when=1 \\
    '${PREFIX}/bin/vortell-embed' \"$@\"
")
file(CHMOD "${WORK}/embed.sh" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run(succeeds "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DVORTELL_HOST_EMBED=${WORK}/embed.sh")
run(succeeds "${CMAKE_COMMAND}" --build "${build}")
function(shows expected when)
  run(succeeds "${build}/edited")
  if(NOT said STREQUAL "${expected}\n")
    message(FATAL_ERROR "${when}, the program showed \"${said}\", not \"${expected}\"")
  endif()
endfunction()
shows("one 1 first one" "after the first build")

# The build runs while the file is edited and a file is added, 1.5 s into its hold.
if(SAME_SIZE)
  file(WRITE "${source}/web/plain.txt" "two\n")
  file(WRITE "${WORK}/edit.sh" "sleep 1.5 && printf 'won\\n' >'${source}/web/plain.txt'")
  set(after_the_edit "one 1 first won")
else()
  file(WRITE "${source}/web/a.txt" "two\n")
  file(WRITE "${WORK}/edit.sh" "sleep 1.5 && printf 'three\\n' >'${source}/web/a.txt' &&
printf 'c\\n' >'${source}/web/more/c.txt'")
  set(after_the_edit "three 2 first one")
endif()
execute_process(COMMAND sh -c "HOLD=1 '${CMAKE_COMMAND}' --build '${build}' >'${WORK}/held.log' 2>&1; echo $? >'${WORK}/held.status'"
                COMMAND sh "${WORK}/edit.sh")
file(READ "${WORK}/held.log" out)
file(STRINGS "${WORK}/held.status" status)
if(NOT status EQUAL 0 AND NOT out MATCHES "changed while it was read; build again")
  message(FATAL_ERROR "the build that ran during the edit failed for another reason:\n${out}")
endif()
message(STATUS "the build during the edit: ${status}")
run(succeeds "${CMAKE_COMMAND}" --build "${build}")
shows("${after_the_edit}" "after the build that followed the edit")
if(SAME_SIZE)
  return()
endif()

# The custom target fills the folder anew: the build that runs it holds its bytes.
file(WRITE "${source}/bundle/a.txt" "second\n")
run(succeeds "${CMAKE_COMMAND}" --build "${build}")
shows("three 2 second one" "after the build that ran the custom target")
