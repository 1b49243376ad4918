#[=======================================================================[.rst:
vortell's HTTP adapters
-----------------------

A table's ``<table>_answer`` turns a request into its answer; an adapter hands a library's
requests to it and writes its answers back, the body straight from the table. Each is a header
with a target of its own, defined only where its library is found:

``vortell::httplib``
  ``#include <vortell/httplib.h>``, then ``vortell::serve(server, site_answer)`` on a
  ``httplib::Server`` of cpp-httplib (Debian: ``libcpp-httplib-dev``). C++17.

``vortell::microhttpd``
  ``#include <vortell/microhttpd.h>`` after the table's header, then ``vortell_mhd_handler``
  as libmicrohttpd's access handler (Debian: ``libmicrohttpd-dev``). C99.

The installed package looks for an adapter's library only where it is asked for:
``find_package(vortell CONFIG REQUIRED COMPONENTS httplib)`` fails where it is missing, and
``OPTIONAL_COMPONENTS httplib microhttpd`` defines those there are, which
``vortell_httplib_FOUND`` and ``vortell_microhttpd_FOUND`` then say; a target that links
``vortell::httplib`` without asking has it looked for once the whole project is read, so that
a project that serves nothing spends no time on them. In a project that adds vortell's source
with ``add_subdirectory``, ``if(TARGET vortell::httplib)``.
A cross build finds the libraries by their CMake packages alone, never the build machine's
``pkg-config`` files.
#]=======================================================================]

# The function keeps the policies it was written for, whatever the calling project's.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21...3.28)

# The adapters' targets, over the folder `include` that holds vortell/, for each adapter of
# `ARGN` (httplib, microhttpd; none: both); `kind` IMPORTED for the installed package, where a
# target is the directory's, IMPORTED GLOBAL for one made once the whole project is read, or
# empty for a source tree, where it is the whole build's.
function(_vortell_serve_adapters include kind)
  set(wanted ${ARGN})
  if(NOT wanted)
    set(wanted httplib microhttpd)
  endif()
  set(httplib "")
  set(microhttpd "")
  if("httplib" IN_LIST wanted)
    find_package(httplib CONFIG QUIET)
    if(TARGET httplib::httplib)
      set(httplib httplib::httplib)
    endif()
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(PkgConfig QUIET)
  endif()
  if(PKG_CONFIG_FOUND)
    set(global "")
    if(NOT kind OR kind MATCHES "GLOBAL")
      set(global GLOBAL)
    endif()
    if("httplib" IN_LIST wanted AND NOT httplib)
      pkg_check_modules(vortell_cpp_httplib QUIET IMPORTED_TARGET ${global} cpp-httplib)
      if(TARGET PkgConfig::vortell_cpp_httplib)
        set(httplib PkgConfig::vortell_cpp_httplib)
      endif()
    endif()
    if("microhttpd" IN_LIST wanted)
      pkg_check_modules(vortell_libmicrohttpd QUIET IMPORTED_TARGET ${global} libmicrohttpd)
      if(TARGET PkgConfig::vortell_libmicrohttpd)
        set(microhttpd PkgConfig::vortell_libmicrohttpd)
      endif()
    endif()
  endif()
  foreach(adapter IN LISTS wanted)
    if(TARGET vortell::${adapter})
      set(vortell_${adapter}_FOUND TRUE PARENT_SCOPE)
      continue()
    endif()
    set(vortell_${adapter}_FOUND FALSE PARENT_SCOPE)
    if(NOT ${adapter})
      continue()
    endif()
    if(kind)
      add_library(vortell::${adapter} INTERFACE ${kind})
      set(target vortell::${adapter})
    else()
      add_library(vortell_${adapter} INTERFACE)
      add_library(vortell::${adapter} ALIAS vortell_${adapter})
      set(target vortell_${adapter})
    endif()
    target_include_directories(${target} INTERFACE "${include}")
    target_link_libraries(${target} INTERFACE ${${adapter}})
    if(adapter STREQUAL "httplib")
      target_compile_features(${target} INTERFACE cxx_std_17)
    endif()
    set(vortell_${adapter}_FOUND TRUE PARENT_SCOPE)
  endforeach()
endfunction()

# Appends to `out` the targets of `folder` and of the folders below it.
function(_vortell_targets_below folder out)
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(below DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS below)
    _vortell_targets_below("${subfolder}" targets)
  endforeach()
  set(${out} ${${out}} ${targets} PARENT_SCOPE)
endfunction()

# Called once the whole project is read: makes the adapters that a target links and that no
# find_package(vortell COMPONENTS) asked for, so that a project that serves nothing never looks
# for their libraries.
function(_vortell_serve_adapters_linked include)
  _vortell_targets_below("${CMAKE_SOURCE_DIR}" targets)
  set(linked "")
  foreach(target IN LISTS targets)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(libraries ${target} ${property})
      foreach(adapter httplib microhttpd)
        if(libraries MATCHES "vortell::${adapter}([;>]|$)" AND NOT TARGET vortell::${adapter})
          list(APPEND linked ${adapter})
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES linked)
  if(linked)
    _vortell_serve_adapters("${include}" "IMPORTED;GLOBAL" ${linked})
  endif()
endfunction()

cmake_policy(POP)
