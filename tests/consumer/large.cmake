# Makes files of the sizes in SIZES, builds the project in large/ on them and runs it, which
# checks every byte, as users build it: with the compilers, flags and options given.
#   cmake -DSOURCE_DIR=<vortell source> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DSIZES=<n;...> [-DMODE=<package|subdirectory>] [-DLANGUAGES=<C;CXX|CXX>]
#         [-DCOMPILERS=<c compiler>;<c++ compiler>] [-DFLAGS=<compile and link flags>]
#         [-DOPTIONS=<vortell_add_library options>] [-DSHARED=ON]
#         [-DTOOLCHAIN=<file> -DEMULATOR=<command>] -P large.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data")
foreach(size IN LISTS SIZES)
  execute_process(COMMAND head -c ${size} /dev/urandom OUTPUT_FILE "${WORK}/data/b${size}.bin")
endforeach()

if(NOT LANGUAGES)
  set(LANGUAGES C CXX)
endif()
string(REPLACE ";" " " languages "${LANGUAGES}")
set(configure -DDATA=${WORK}/data "-DLANGUAGES=${languages}" "-DOPTIONS=${OPTIONS}"
              -DSHARED=${SHARED})
if(MODE STREQUAL "subdirectory")
  list(APPEND configure -DVORTELL_SOURCE_DIR=${SOURCE_DIR})
else()
  list(APPEND configure -DCMAKE_PREFIX_PATH=${PREFIX} -Dvortell_DIR=${PREFIX}/lib/cmake/vortell)
endif()
append_toolchain(configure)
if(FLAGS)
  list(APPEND configure "-DCMAKE_C_FLAGS=${FLAGS}" "-DCMAKE_CXX_FLAGS=${FLAGS}"
                        "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${FLAGS}")
endif()
run(succeeds "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/large" -B "${WORK}/build"
    ${configure})
run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/build" -j 4)
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
file(GLOB program "${WORK}/build/large" "${WORK}/build/large.exe")
run(succeeds ${emulator} ${program})
if(NOT said MATCHES "every file holds its bytes")
  message(FATAL_ERROR "the program said:\n${said}")
endif()
