# Installs the build into an empty prefix and checks that everything a user needs is there.
#   cmake -DBUILD=<build folder> -DPREFIX=<prefix> -P install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status})")
endif()
foreach(file bin/vortell bin/vortell-embed share/man/man1/vortell.1 share/man/man1/vortell-embed.1
             lib/cmake/vortell/vortellConfig.cmake
             lib/cmake/vortell/vortellConfigVersion.cmake)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
