# Configures a project that makes the calls in CALLS (CMake code) to vortell's functions; the
# caller checks that the configuration stopped with the expected error.
#   cmake -DSOURCE_DIR=<vortell source> -DWORK=<scratch folder> -DCALLS=<code> -P bad_arguments.cmake
file(REMOVE_RECURSE "${WORK}")
string(REPLACE ") vortell_" ")\nvortell_" CALLS "${CALLS}")  # one call a line
# Calls that begin WITHOUT_PROGRAM are made where vortell's program is not known.
set(program "add_executable(vortell::embed IMPORTED)")
if(CALLS MATCHES "^WITHOUT_PROGRAM ")
  string(REGEX REPLACE "^WITHOUT_PROGRAM " "" CALLS "${CALLS}")
  set(program "")
endif()
set(functions "include(\"${SOURCE_DIR}/cmake/vortell_add_initializer.cmake\")
include(\"${SOURCE_DIR}/cmake/vortell_add_library.cmake\")
include(\"${SOURCE_DIR}/cmake/vortell_install_pkg_config.cmake\")")
# Calls that begin ABOVE are made in the folder above the one that includes the functions, as
# a project that adds vortell with add_subdirectory makes them.
if(CALLS MATCHES "^ABOVE ")
  string(REGEX REPLACE "^ABOVE " "" CALLS "${CALLS}")
  string(REPLACE "IMPORTED" "IMPORTED GLOBAL" program "${program}")
  file(WRITE "${WORK}/src/below/CMakeLists.txt" "${program}\n${functions}\n")
  set(program "")
  set(functions "add_subdirectory(below)")
endif()
# Calls that begin OLD_POLICIES are made by a project that asks for CMake 3.0's policies, under
# which the functions keep their own.
set(policies "")
if(CALLS MATCHES "^OLD_POLICIES ")
  string(REGEX REPLACE "^OLD_POLICIES " "" CALLS "${CALLS}")
  set(policies "cmake_policy(VERSION 3.0)")
endif()
# The files most calls name, so that a call is refused for what it means to show.
foreach(file in.bin a.bin b.bin x/logo.png)
  file(WRITE "${WORK}/src/${file}" "bytes")
endforeach()
file(WRITE "${WORK}/src/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(calls NONE)
${policies}
${program}
${functions}
${CALLS}
")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build"
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE status)
message("${out}")
if(status EQUAL 0)
  message("the calls were accepted: ${CALLS}")
endif()
