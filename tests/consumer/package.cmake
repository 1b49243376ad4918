# Makes the Debian package and the tarball of the build, and checks them as a user gets them:
# the fields, the files under /usr, the dependencies it really has, and the programs it holds,
# run from where the package puts them.
#   cmake -DBUILD=<build folder> -DWORK=<scratch folder> -DSTATIC=<ON|OFF> -P package.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")

file(REMOVE_RECURSE "${WORK}")
foreach(generator DEB TGZ)
  run(succeeds cpack -G ${generator} --config "${BUILD}/CPackConfig.cmake" -B "${WORK}")
endforeach()
file(GLOB deb "${WORK}/vortell_*.deb")
file(GLOB tgz "${WORK}/vortell-*.tar.gz")
if(NOT deb OR NOT tgz)
  message(FATAL_ERROR "cpack made no .deb or no .tar.gz in ${WORK}")
endif()

run(succeeds dpkg-deb --field "${deb}")
foreach(field "Package: vortell" "Version: [0-9]+\\.[0-9]+\\.[0-9]+" "Architecture: [a-z0-9]+"
              "Maintainer: .+ <.+>" "Description: .+")
  if(NOT said MATCHES "(^|\n)${field}\n")
    message(FATAL_ERROR "the package has no field like \"${field}\":\n${said}")
  endif()
endforeach()
if(STATIC AND said MATCHES "(^|\n)Depends:")
  message(FATAL_ERROR "the programs are linked statically, yet the package depends on:\n${said}")
elseif(NOT STATIC AND NOT said MATCHES "(^|\n)Depends:[^\n]*libc6")
  message(FATAL_ERROR "the programs are linked dynamically, yet the package names no libc6:\n${said}")
endif()

run(succeeds dpkg-deb --contents "${deb}")
foreach(file usr/bin/vortell usr/bin/vortell-embed usr/share/man/man1/vortell.1
             usr/share/man/man1/vortell-embed.1 usr/lib/cmake/vortell/vortellConfig.cmake
             usr/lib/cmake/vortell/vortell_add_library.cmake usr/share/doc/vortell/LICENSE)
  if(NOT said MATCHES " \\./${file}\n")
    message(FATAL_ERROR "the package lacks /${file}:\n${said}")
  endif()
endforeach()

# The programs as the package installs them, and as the tarball holds them.
run(succeeds dpkg-deb --extract "${deb}" "${WORK}/root")
file(WRITE "${WORK}/ab" "ab")
run(succeeds "${WORK}/root/usr/bin/vortell" "${WORK}/ab" h)
if(NOT said STREQUAL "\n{\n    0x61,0x62\n};\n\n")
  message(FATAL_ERROR "the packaged vortell wrote:\n${said}")
endif()
set(printed "${said}")
run(succeeds "${WORK}/root/usr/bin/vortell-embed" -o "${WORK}/ab.inc" "${WORK}/ab" h)
file(READ "${WORK}/ab.inc" embedded)
if(NOT embedded STREQUAL printed)
  message(FATAL_ERROR "the packaged vortell-embed wrote:\n${embedded}")
endif()
file(MAKE_DIRECTORY "${WORK}/tar")
run(succeeds "${CMAKE_COMMAND}" -E chdir "${WORK}/tar" "${CMAKE_COMMAND}" -E tar xf "${tgz}")
file(GLOB_RECURSE from_tar "${WORK}/tar/*/bin/vortell")
if(NOT from_tar)
  message(FATAL_ERROR "the tarball holds no bin/vortell")
endif()
run(succeeds ${from_tar} "${WORK}/ab" h)
if(NOT said STREQUAL printed)
  message(FATAL_ERROR "the vortell of the tarball wrote:\n${said}")
endif()
