# The adapters the package says it has: a project that asks for the COMPONENTS vortell's build
# found is configured, through the installed package and through add_subdirectory, and links
# each adapter's target; one that asks for a component there is not, or for an unknown one, is
# refused by find_package. One that asks for none looks for no adapter's library (runs no
# pkg-config), and a program that links an adapter without asking for it gets it all the same.
#   cmake -DSOURCE=<vortell source> -DPREFIX=<prefix> -DWORK=<scratch folder>
#         "-DFOUND=<adapters the build found>" "-DMISSING=<the others>" -P components.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
foreach(case IN ITEMS found missing unknown subdirectory)
  set(components ${FOUND})
  if(case STREQUAL "missing")
    if(NOT MISSING)
      continue()
    endif()
    set(components ${MISSING})
  elseif(case STREQUAL "unknown")
    set(components nghttp2)
  endif()
  set(finding "find_package(vortell CONFIG REQUIRED COMPONENTS ${components})")
  if(case STREQUAL "subdirectory")
    set(finding "add_subdirectory(\"${SOURCE}\" vortell)")
  endif()
  set(links "")
  foreach(adapter IN LISTS FOUND)
    string(APPEND links "add_library(uses_${adapter} INTERFACE)\n"
                        "target_link_libraries(uses_${adapter} INTERFACE vortell::${adapter})\n")
  endforeach()
  file(WRITE "${WORK}/${case}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(components LANGUAGES C CXX)
${finding}
${links}")
  set(expect succeeds)
  if(case STREQUAL "missing" OR case STREQUAL "unknown")
    set(expect fails)
  endif()
  run(${expect} "${CMAKE_COMMAND}" -S "${WORK}/${case}" -B "${WORK}/${case}/build"
      "-DCMAKE_PREFIX_PATH=${PREFIX}" -DVORTELL_TESTS=OFF)
  if(expect STREQUAL "fails" AND NOT said MATCHES "vortell")
    message(FATAL_ERROR "${case}: refused without naming vortell:\n${said}")
  endif()
endforeach()

# Asked for nothing, the package looks for no adapter's library; a program that links one finds
# it once the project is read.
file(WRITE "${WORK}/none/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(none LANGUAGES C)
find_package(vortell CONFIG REQUIRED)
")
run(succeeds "${CMAKE_COMMAND}" -S "${WORK}/none" -B "${WORK}/none/build"
    "-DCMAKE_PREFIX_PATH=${PREFIX}")
file(STRINGS "${WORK}/none/build/CMakeCache.txt" looked REGEX "^(PKG_CONFIG_EXECUTABLE|httplib_DIR)")
if(looked)
  message(FATAL_ERROR "a project that asks for no adapter looked for their libraries: ${looked}")
endif()
foreach(adapter IN LISTS FOUND)
  file(WRITE "${WORK}/linked_${adapter}/main.cpp" "int main() { return 0; }\n")
  file(WRITE "${WORK}/linked_${adapter}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)
project(linked LANGUAGES C CXX)
find_package(vortell CONFIG REQUIRED)
add_subdirectory(program)
")
  file(WRITE "${WORK}/linked_${adapter}/program/CMakeLists.txt"
       "add_executable(uses ../main.cpp)\ntarget_link_libraries(uses PRIVATE vortell::${adapter})\n")
  run(succeeds "${CMAKE_COMMAND}" -S "${WORK}/linked_${adapter}" -B "${WORK}/linked_${adapter}/build"
      "-DCMAKE_PREFIX_PATH=${PREFIX}")
  run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/linked_${adapter}/build")
endforeach()
