# Builds the project in from_disk/ from a copy, with VORTELL_FROM_DISK_site, as BUILD_TYPE; runs
# it, changes the page without a build, and runs it again: in a Debug build, however it is
# spelled, the program shows the change; in any other, the bytes it was built with.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DBUILD_TYPE=<Debug|debug|Release|release|RelWithDebInfo|...> [-DGZIP=ON]
#         -P from_disk.cmake
# GZIP: the table has gzip copies, where the installed vortell-embed makes them.
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE_DIR}/from_disk/" DESTINATION "${WORK}/source")
run(succeeds "${CMAKE_COMMAND}" -S "${WORK}/source" -B "${WORK}/build" -G "Unix Makefiles"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DVORTELL_FROM_DISK_site=ON
    -DGZIP=${GZIP})
string(TOUPPER "${BUILD_TYPE}" type)
if(NOT type STREQUAL "DEBUG")
  set(expected "vortell: site embeds its files: VORTELL_FROM_DISK_site is taken only in a Debug "
               "build, not in \"${BUILD_TYPE}\"")
  string(CONCAT expected ${expected})
  set(kind embedded)
  set(after "as built")
else()
  set(expected "vortell: site reads its files from disk")
  set(kind read)
  set(after "edited")
endif()
if(NOT said MATCHES "${expected}")
  message(FATAL_ERROR "the configuration did not say \"${expected}\":\n${said}")
endif()
run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/build")
file(READ "${WORK}/source/page.html" page)
run(succeeds "${WORK}/build/from_disk")
if(NOT said STREQUAL "${kind}: ${page}")
  message(FATAL_ERROR "before an edit, not \"${kind}: ${page}\":\n${said}")
endif()
file(WRITE "${WORK}/source/page.html" "<p>edited</p>\n")
run(succeeds "${WORK}/build/from_disk")
if(NOT said MATCHES "^${kind}: <p>${after}")
  message(FATAL_ERROR "after an edit, not \"${kind}: <p>${after}\":\n${said}")
endif()
# A file gone from disk is not found; the embedded one is where it was.
file(REMOVE "${WORK}/source/page.html")
if(NOT type STREQUAL "DEBUG")
  run(succeeds "${WORK}/build/from_disk")
else()
  run(fails "${WORK}/build/from_disk")
endif()
