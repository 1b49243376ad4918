# The adapters the package says it has: a project that asks for the COMPONENTS vortell's build
# found is configured, through the installed package and through add_subdirectory, and links
# each adapter's target; one that asks for a component there is not, or for an unknown one, is
# refused by find_package.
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
