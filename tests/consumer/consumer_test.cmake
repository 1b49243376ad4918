# Builds the example project under examples/embed against vortell as its users build theirs, and
# checks what they rely on: the program holds exactly the files' bytes; touching an input without
# changing it remakes nothing that uses it; a change of the input or of the tool runs the step
# again; a failing step fails the build, shows why, and leaves no output behind.
#   cmake -DMODE=<package|subdirectory|make|meson> -DSOURCE_DIR=<vortell source>
#         -DPREFIX=<installed> -DWORK=<scratch folder> [-DGENERATOR=<CMake generator>]
#         [-DTOOLCHAIN=<toolchain file> -DEMULATOR=<command that runs its programs>]
#         [-DHOST_EMBED=<a vortell-embed for the build machine, named to the example>]
#         -P consumer_test.cmake
# With a toolchain, the example is cross-built: the installed vortell is the build machine's,
# named by vortell_DIR, and the program runs under the emulator.

include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

function(timestamp file out)
  file(TIMESTAMP "${file}" stamp "%Y-%m-%d %H:%M:%S.%f")
  set(${out} "${stamp}" PARENT_SCOPE)
endfunction()

# Files take their times from the kernel's coarse clock, a tick of up to 10 ms: an input changed
# in the tick that a build ended in is no newer than the outputs to Make and Ninja, as for a user
# who edits that fast. Each change waits for the next tick.
function(after_the_build)
  execute_process(COMMAND sleep 0.02)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE_DIR}/examples/embed/" DESTINATION "${WORK}/src")
set(input "${WORK}/src/greeting.txt")
set(blob "${WORK}/src/blob.bin")

# What each way of building differs in: how it is set up and built, the program it makes, the
# outputs of the steps that fail first, what its log shows when the greeting's step runs, and
# the tool it runs.
if(MODE STREQUAL "make")
  set(tool "${PREFIX}/bin/vortell-embed")
  set(build make -C "${WORK}/src" "VORTELL_EMBED=${tool}")
  set(keep_going -k)
  set(program "${WORK}/src/raw")
  set(outputs "${WORK}/src/greeting.inc" "${WORK}/src/assets.c" "${WORK}/src/assets.h"
              "${WORK}/src/assets.bytes")
  set(step_ran "vortell-embed -o greeting.inc greeting.txt h")
elseif(MODE STREQUAL "meson")
  set(tool "${PREFIX}/bin/vortell-embed")
  set(ENV{PATH} "${PREFIX}/bin:$ENV{PATH}")
  # The compilers named, so that Meson does not put a compile cache it finds (sccache, ccache)
  # before them, whose server would outlive the test, on a port another may hold.
  set(ENV{CC} cc)
  set(ENV{CXX} c++)
  run(succeeds meson setup "${WORK}/build" "${WORK}/src")
  set(build meson compile -C "${WORK}/build")
  set(keep_going)
  set(program "${WORK}/build/raw")
  set(outputs "${WORK}/build/greeting.inc" "${WORK}/build/assets.c" "${WORK}/build/assets.h"
              "${WORK}/build/assets.bytes")
  set(step_ran "Generating greeting.inc")
elseif(MODE STREQUAL "package" OR MODE STREQUAL "subdirectory")
  if(MODE STREQUAL "package" AND TOOLCHAIN)
    set(use_vortell "-Dvortell_DIR=${PREFIX}/lib/cmake/vortell")
    set(tool "${PREFIX}/bin/vortell-embed")
  elseif(MODE STREQUAL "package")
    set(use_vortell "-DCMAKE_PREFIX_PATH=${PREFIX}")
    set(tool "${PREFIX}/bin/vortell-embed")
  else()
    set(use_vortell "-DVORTELL_SOURCE_DIR=${SOURCE_DIR}")
    set(tool "${WORK}/build/vortell/vortell-embed")
  endif()
  if(GENERATOR)
    set(generator -G "${GENERATOR}")
  endif()
  if(TOOLCHAIN)
    set(cross "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}")
  endif()
  if(HOST_EMBED)
    # Named, the host's program serves where the toolchain has no emulator: a copy of its own,
    # which this build may touch while others run the one it came from.
    file(MAKE_DIRECTORY "${WORK}/host")
    file(COPY_FILE "${HOST_EMBED}" "${WORK}/host/vortell-embed")
    set(named "-DVORTELL_HOST_EMBED=${WORK}/host/vortell-embed" -DVORTELL_NO_EMULATOR=ON)
    set(tool "${WORK}/host/vortell-embed")
  endif()
  run(succeeds "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build" ${generator} ${use_vortell}
      ${cross} ${named})
  set(build "${CMAKE_COMMAND}" --build "${WORK}/build")
  if(GENERATOR MATCHES "Makefiles")
    set(keep_going -- -k)
  elseif(GENERATOR MATCHES "Ninja")
    set(keep_going -- -k 0)
  endif()
  set(program "${WORK}/build/embed")
  set(header_user "${WORK}/build/CMakeFiles/embed.dir/main.c.o")
  # The library is built before the program, so when its steps fail the program's never run:
  # the library's step for the folder fails, and none of the initializers' is reached.
  set(outputs "${WORK}/build/vortell/assets/assets.c"
              "${WORK}/build/vortell/assets/include/assets.h")
  set(failed_because "vortell-embed: Could not open the requested file \"[^\"]*blob.bin\"")
  set(initializer "${WORK}/build/greeting.inc")
  set(step_ran "vortell: writing ${WORK}/build/greeting.inc")
else()
  message(FATAL_ERROR "MODE must be package, subdirectory, make or meson, not \"${MODE}\"")
endif()
if(NOT initializer)
  list(GET outputs 0 initializer)
endif()
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")

run(succeeds ${build})
run(succeeds ${emulator} "${program}" "${input}" "${blob}")
# A vortell-embed named for the build machine is the one the steps run: none is built for the
# target.
if(HOST_EMBED)
  file(GLOB_RECURSE built_embed "${WORK}/build/vortell-embed")
  if(built_embed)
    message(FATAL_ERROR "VORTELL_HOST_EMBED is given, yet the build made ${built_embed}")
  endif()
endif()

# Touched without a change: the step may run, but nothing that uses its output is made again.
timestamp("${initializer}" initializer_before)
timestamp("${program}" program_before)
after_the_build()
run(succeeds "${CMAKE_COMMAND}" -E touch "${input}")
run(succeeds ${build})
timestamp("${initializer}" initializer_after)
timestamp("${program}" program_after)
if(NOT initializer_after STREQUAL initializer_before OR NOT program_after STREQUAL program_before)
  message(FATAL_ERROR "touching ${input} without changing it made the program again:\n${said}")
endif()

# Once the step has run for a touch, the next build runs nothing.
run(succeeds ${build})
if(said MATCHES "${step_ran}")
  message(FATAL_ERROR "the step ran again on the build after the one that ran it:\n${said}")
endif()

# An output removed alone is made again.
list(GET outputs -1 removed)
file(REMOVE "${removed}")
run(succeeds ${build})
if(NOT EXISTS "${removed}")
  message(FATAL_ERROR "${removed}, removed alone, was not made again:\n${said}")
endif()

# A new tool runs the step again.
after_the_build()
run(succeeds "${CMAKE_COMMAND}" -E touch "${tool}")
run(succeeds ${build})
if(NOT said MATCHES "${step_ran}")
  message(FATAL_ERROR "the step did not run again after the tool changed:\n${said}")
endif()

# New content is embedded, and what includes only the library's header, which is the same, is
# not compiled again.
if(header_user)
  timestamp("${header_user}" header_user_before)
endif()
after_the_build()
file(COPY_FILE "${SOURCE_DIR}/tests/data/all_bytes.bin" "${input}")
run(succeeds ${build})
run(succeeds ${emulator} "${program}" "${input}" "${blob}")
if(header_user)
  timestamp("${header_user}" header_user_after)
  if(NOT header_user_after STREQUAL header_user_before)
    message(FATAL_ERROR "new bytes, under the same header, compiled ${header_user} again:\n${said}")
  endif()
endif()

# New bytes of the same size are embedded too, though the source that brings them in reads the
# same.
file(SIZE "${blob}" blob_size)
execute_process(COMMAND head -c ${blob_size} /dev/urandom OUTPUT_FILE "${blob}.new")
after_the_build()
file(RENAME "${blob}.new" "${blob}")
run(succeeds ${build})
run(succeeds ${emulator} "${program}" "${input}" "${blob}")

# More than the tool takes, and an input that cannot be opened: the build fails, says why, and
# leaves none of the outputs behind.
# It goes on past the first failure, so that every step fails.
string(REPEAT "x" 65536 too_large)
after_the_build()
file(WRITE "${input}" "${too_large}")
# The linkable form takes any size, so its step fails on an input it cannot open: a folder.
file(REMOVE "${blob}")
file(MAKE_DIRECTORY "${blob}")
run(fails ${build} ${keep_going})
if(NOT failed_because)
  set(failed_because "vortell-embed: The requested file \"[^\"]*greeting.txt\" is larger than 65535 bytes")
endif()
if(NOT said MATCHES "${failed_because}")
  message(FATAL_ERROR "the failed build did not say why:\n${said}")
endif()
foreach(made IN LISTS outputs)
  cmake_path(GET made PARENT_PATH folder)
  file(GLOB left "${made}" "${folder}/.vortell-*")
  if(left)
    message(FATAL_ERROR "a failed build left ${left} behind")
  endif()
endforeach()
