#[=======================================================================[.rst:
vortell_install_pkg_config
--------------------------

Installs a pkg-config file for a library that ``vortell_add_library`` made, for a build without
CMake (Make, Meson, cargo) that links the installed library.

.. command:: vortell_install_pkg_config

  .. code-block:: cmake

    vortell_install_pkg_config(<target> [DESTINATION <dir>] [ARCHIVE_DESTINATION <dir>]
                               [INCLUDES_DESTINATION <dir>] [VERSION <version>]
                               [COMPONENT <component>])

  Installs ``<target>.pc`` into ``DESTINATION`` (``lib/pkgconfig`` by default), which says
  where the archive and the header are under the prefix: ``ARCHIVE_DESTINATION`` and
  ``INCLUDES_DESTINATION``, as the project's own ``install(TARGETS)`` puts them (``lib`` and
  ``include`` by default). Each is a folder relative to the prefix, and the file finds the prefix
  from where it lies, so the installed tree may be moved; a folder that is absolute, goes up
  (``..``), holds a ``\`` or a space (which pkg-config's flags cannot hold) is refused. ``VERSION`` is the project's by
  default. Then ``cc main.c $(pkg-config --cflags --libs <target>)`` builds a program that
  holds the files.
#]=======================================================================]

include_guard(GLOBAL)
cmake_policy(PUSH)
cmake_policy(VERSION 3.21...3.28)
include("${CMAKE_CURRENT_LIST_DIR}/vortell_embed_step.cmake")

function(vortell_install_pkg_config target)
  set(caller vortell_install_pkg_config)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
                        "DESTINATION;ARCHIVE_DESTINATION;INCLUDES_DESTINATION;VERSION;COMPONENT"
                        "")
  _vortell_check_arguments(${caller} arg)
  _vortell_refuse_twice(${caller}
                        "DESTINATION;ARCHIVE_DESTINATION;INCLUDES_DESTINATION;VERSION;COMPONENT"
                        ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "${caller}: there is no target ${target}")
  endif()
  get_target_property(table ${target} VORTELL_TABLE)
  if(NOT table)
    message(FATAL_ERROR "${caller}: ${target} is not a library that vortell_add_library made")
  endif()
  set(destination lib/pkgconfig)
  set(archives lib)
  set(includes include)
  set(version "${PROJECT_VERSION}")
  if(DEFINED arg_DESTINATION)
    set(destination "${arg_DESTINATION}")
  endif()
  if(DEFINED arg_ARCHIVE_DESTINATION)
    set(archives "${arg_ARCHIVE_DESTINATION}")
  endif()
  if(DEFINED arg_INCLUDES_DESTINATION)
    set(includes "${arg_INCLUDES_DESTINATION}")
  endif()
  if(DEFINED arg_VERSION)
    set(version "${arg_VERSION}")
  elseif(version STREQUAL "")
    set(version 0)
  endif()
  foreach(folder IN ITEMS "${destination}" "${archives}" "${includes}")
    if(IS_ABSOLUTE "${folder}" OR folder MATCHES "(^|/)[.][.]?(/|$)" OR folder MATCHES "\\\\")
      message(FATAL_ERROR "${caller}: \"${folder}\" is not a folder relative to the prefix, "
                          "down from it, its parts between /")
    endif()
    # pkg-config's flags are words: a folder with a space in it would be two.
    if(folder MATCHES "[ \t\n]")
      message(FATAL_ERROR "${caller}: \"${folder}\" holds a space, which pkg-config's flags "
                          "cannot")
    endif()
  endforeach()
  if(version MATCHES "[\r\n]")
    message(FATAL_ERROR "${caller}: VERSION is one line")
  endif()
  # From the file's folder back up to the prefix.
  string(REGEX REPLACE "[^/]+" ".." up "${destination}")
  string(REGEX REPLACE "/+$" "" up "${up}")
  # One for each configuration, whose archive may have a name of its own (DEBUG_POSTFIX).
  set(file "${CMAKE_CURRENT_BINARY_DIR}/vortell/${target}/pkg-config-$<CONFIG>/${target}.pc")
  file(GENERATE OUTPUT "${file}" CONTENT "prefix=\${pcfiledir}/${up}
libdir=\${prefix}/${archives}
includedir=\${prefix}/${includes}

Name: ${target}
Description: files embedded by vortell
Version: ${version}
Cflags: -I\${includedir}
Libs: -L\${libdir} -l$<TARGET_FILE_BASE_NAME:${target}>
")
  set(component "")
  if(DEFINED arg_COMPONENT)
    set(component COMPONENT "${arg_COMPONENT}")
  endif()
  install(FILES "${file}" DESTINATION "${destination}" ${component})
endfunction()

cmake_policy(POP)
