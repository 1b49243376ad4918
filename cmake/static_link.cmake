# Whether the tool is linked statically, decided once at configure time and said in one line.
# A static link only pays in an optimised build of a tool that runs once per embedded file; it
# needs a toolchain that has the static C and C++ runtimes (macOS has none, and Fedora needs
# glibc-static), and the sanitizers' runtimes cannot be linked so.
include(CheckCXXSourceCompiles)

function(vortell_link_statically_where_possible)
  list(JOIN ARGN " and " programs)
  if(NOT VORTELL_STATIC)
    set(why "VORTELL_STATIC is OFF")
  elseif(MSVC)
    set(why "MSVC links its runtime by its own options")
  elseif(VORTELL_SANITIZE OR VORTELL_FUZZ)
    set(why "the sanitizers' runtimes are shared")
  elseif(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    set(why "the build type is not Release")
  else()
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#include <cstdio>\nint main() { std::puts(\"\"); }"
                              VORTELL_STATIC_LINKS)
    if(VORTELL_STATIC_LINKS)
      foreach(target IN LISTS ARGN)
        target_link_options(${target} PRIVATE -static)
      endforeach()
      message(STATUS "vortell: linking ${programs} statically")
      set(VORTELL_LINKED_STATICALLY ON PARENT_SCOPE)
      return()
    endif()
    set(why "-static does not link with this toolchain; VORTELL_STATIC=OFF skips this probe")
  endif()
  message(STATUS "vortell: linking ${programs} dynamically (${why})")
  set(VORTELL_LINKED_STATICALLY OFF PARENT_SCOPE)
endfunction()
