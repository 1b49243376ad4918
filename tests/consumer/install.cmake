# Installs the build into an empty prefix and checks that everything a user needs is there.
#   cmake -DBUILD=<build folder> -DPREFIX=<prefix> -P install.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${PREFIX}")
run(succeeds "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}")
foreach(file bin/vortell bin/vortell-embed share/man/man1/vortell.1 share/man/man1/vortell-embed.1
             lib/cmake/vortell/vortellConfig.cmake
             lib/cmake/vortell/vortellConfigVersion.cmake lib/cmake/vortell/vortell_c_rules.cmake
             lib/cmake/vortell/vortell_serve.cmake include/vortell/httplib.h
             include/vortell/microhttpd.h)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
