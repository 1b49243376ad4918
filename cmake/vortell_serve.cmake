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

``vortell_httplib_FOUND`` and ``vortell_microhttpd_FOUND`` say which there are, so that
``find_package(vortell CONFIG REQUIRED COMPONENTS httplib)`` fails where one is missing; in a
project that adds vortell's source with ``add_subdirectory``, ``if(TARGET vortell::httplib)``.
A cross build finds the libraries by their CMake packages alone, never the build machine's
``pkg-config`` files.
#]=======================================================================]

# The function keeps the policies it was written for, whatever the calling project's.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21...3.28)

# The adapters' targets, over the folder `include` that holds vortell/; `kind` IMPORTED for the
# installed package, where a target is the directory's, or empty for a source tree, where it is
# the whole build's.
function(_vortell_serve_adapters include kind)
  set(httplib "")
  set(microhttpd "")
  find_package(httplib CONFIG QUIET)
  if(TARGET httplib::httplib)
    set(httplib httplib::httplib)
  endif()
  if(NOT CMAKE_CROSSCOMPILING)
    find_package(PkgConfig QUIET)
  endif()
  if(PKG_CONFIG_FOUND)
    set(global "")
    if(NOT kind)
      set(global GLOBAL)
    endif()
    if(NOT httplib)
      pkg_check_modules(vortell_cpp_httplib QUIET IMPORTED_TARGET ${global} cpp-httplib)
      if(TARGET PkgConfig::vortell_cpp_httplib)
        set(httplib PkgConfig::vortell_cpp_httplib)
      endif()
    endif()
    pkg_check_modules(vortell_libmicrohttpd QUIET IMPORTED_TARGET ${global} libmicrohttpd)
    if(TARGET PkgConfig::vortell_libmicrohttpd)
      set(microhttpd PkgConfig::vortell_libmicrohttpd)
    endif()
  endif()
  foreach(adapter httplib microhttpd)
    if(TARGET vortell::${adapter})
      set(vortell_${adapter}_FOUND TRUE PARENT_SCOPE)
      continue()
    endif()
    set(vortell_${adapter}_FOUND FALSE PARENT_SCOPE)
    if(NOT ${adapter})
      continue()
    endif()
    if(kind)
      add_library(vortell::${adapter} INTERFACE IMPORTED)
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

cmake_policy(POP)
