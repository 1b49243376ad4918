# vortell_add_initializer(OUTPUT <file> INPUT <file> TYPE <D|H> [START <n>] [END <n>]
#                         [NAME <identifier>])
#
# Adds a build step that writes INPUT as a brace initializer into OUTPUT (relative paths: OUTPUT
# in the current build folder, INPUT in the current source folder). It runs again whenever INPUT
# or the tool changes; when the tool fails, the build fails and OUTPUT is removed. List OUTPUT
# among a target's sources so that it is made before them.
#
# With NAME, a header <NAME>.h is written beside OUTPUT that defines the array under that name,
# const, and <NAME>_size, its size in bytes, for C and C++:
#   #include "logo.h"   ->   static const unsigned char logo[]; static const size_t logo_size;
include_guard(GLOBAL)

function(vortell_add_initializer)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;INPUT;TYPE;START;END;NAME" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vortell_add_initializer: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(required OUTPUT INPUT TYPE)
    if(NOT arg_${required})
      message(FATAL_ERROR "vortell_add_initializer: ${required} is required")
    endif()
  endforeach()
  if(NOT arg_TYPE MATCHES "^[DdHh]$")
    message(FATAL_ERROR "vortell_add_initializer: TYPE must be D (decimal) or H (hexadecimal), not \"${arg_TYPE}\"")
  endif()
  foreach(bound START END)
    if(DEFINED arg_${bound} AND (NOT arg_${bound} MATCHES "^[0-9]+$" OR arg_${bound} GREATER 65535))
      message(FATAL_ERROR "vortell_add_initializer: ${bound} must be a number from 0 to 65535, not \"${arg_${bound}}\"")
    endif()
  endforeach()
  if(DEFINED arg_NAME AND NOT arg_NAME MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "vortell_add_initializer: NAME must be a C identifier, not \"${arg_NAME}\"")
  endif()

  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  cmake_path(ABSOLUTE_PATH arg_INPUT BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  set(run_script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/vortell_run.cmake")
  add_custom_command(
    OUTPUT "${arg_OUTPUT}"
    COMMAND "${CMAKE_COMMAND}" "-DVORTELL=$<TARGET_FILE:vortell::vortell>" "-DINPUT=${arg_INPUT}"
            "-DTYPE=${arg_TYPE}" "-DSTART=${arg_START}" "-DEND=${arg_END}" "-DOUTPUT=${arg_OUTPUT}"
            -P "${run_script}"
    DEPENDS "${arg_INPUT}" vortell::vortell "${run_script}"
    COMMENT "vortell: writing ${arg_OUTPUT}"
    VERBATIM)

  if(DEFINED arg_NAME)
    cmake_path(GET arg_OUTPUT PARENT_PATH folder)
    cmake_path(GET arg_OUTPUT FILENAME initializer)
    string(TOUPPER "VORTELL_${arg_NAME}_H" guard)
    file(CONFIGURE OUTPUT "${folder}/${arg_NAME}.h" @ONLY CONTENT [[
/* Written by vortell_add_initializer: the bytes of @arg_INPUT@. */
#ifndef @guard@
#define @guard@

#include <stddef.h>

static const unsigned char @arg_NAME@[] =
#include "@initializer@"

static const size_t @arg_NAME@_size = sizeof @arg_NAME@;

#endif
]])
  endif()
endfunction()
