# Builds the project in meson_folder/ from a copy, over a folder of 20,000 files and one with an
# awkward name, with the vortell-embed at PREFIX; then a file edited and one added are seen by
# the next build, and a build after nothing changed runs no step.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -P meson_folder.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE_DIR}/meson_folder/" DESTINATION "${WORK}/source")
run(succeeds sh -c "cd '${WORK}/source' && mkdir -p web/sub && cd web &&
seq 1 20000 | sed 's/.*/f&.txt/' | xargs touch && printf 'hello\\n' >f1.txt &&
printf 'q\\n' >\"sub/it's (1).txt\"")
set(ENV{PATH} "${PREFIX}/bin:$ENV{PATH}")
# The compilers named, so that Meson does not put a compile cache it finds (sccache, ccache)
# before them, whose server would outlive the test, on a port another may hold.
set(ENV{CC} cc)
set(ENV{CXX} c++)
run(succeeds meson setup "${WORK}/build" "${WORK}/source")
run(succeeds meson compile -C "${WORK}/build")
function(counts expected)
  run(succeeds "${WORK}/build/count")
  if(NOT said STREQUAL "${expected}")
    message(FATAL_ERROR "the program printed \"${said}\", not \"${expected}\"")
  endif()
endfunction()
counts("20001 hello\n")
# The new file before the edit: Ninja 1.11 keeps, for a step that left an output as it was, the
# newest time of the files it knew before the run, so a new file written a moment after its
# folder changed (not here) runs the step once more.
execute_process(COMMAND sleep 0.02)
file(WRITE "${WORK}/source/web/sub/new.txt" "new\n")
file(WRITE "${WORK}/source/web/f1.txt" "changed\n")
run(succeeds meson compile -C "${WORK}/build")
counts("20002 changed\n")
run(succeeds meson compile -C "${WORK}/build")
if(NOT said MATCHES "no work to do")
  message(FATAL_ERROR "a build after nothing changed did work:\n${said}")
endif()
