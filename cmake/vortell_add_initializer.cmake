#[=======================================================================[.rst:
vortell_add_initializer
-----------------------

Adds a build step that writes a file's bytes as a brace initializer, exactly as ``vortell``
prints it.

.. command:: vortell_add_initializer

  .. code-block:: cmake

    vortell_add_initializer(OUTPUT <file> INPUT <file> TYPE <D|H> [START <n>] [END <n>]
                            [NAME <identifier>])

  The step runs again whenever INPUT or the tool changes, and leaves OUTPUT untouched when the
  result is the same; when it fails, the build fails with the reason and OUTPUT is removed. List
  OUTPUT among a target's sources so that it is made before them.

  ``OUTPUT <file>``
    The initializer; a relative path is in the current build folder.

  ``INPUT <file>``
    The file, of at most 65,535 bytes; a relative path is in the current source folder.

  ``TYPE <D|H>``
    Decimal or hexadecimal values.

  ``START <n>``, ``END <n>``
    The first position written and the one after the last, from 0 to 65535, START below END:
    0 and the file's length by default.

  ``NAME <identifier>``
    Also a header ``<NAME>.h`` beside OUTPUT that defines the array under that name, const, and
    ``<NAME>_size``, its size in bytes, for C and C++:
    ``#include "logo.h"`` gives ``static const unsigned char logo[]`` and
    ``static const size_t logo_size``. Every file that includes it holds its own copy: for one
    definition, see :command:`vortell_add_library`.
#]=======================================================================]
include_guard(GLOBAL)
# The functions keep the policies they are written for, whatever the calling project sets, and
# set none of its own.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21...3.28)
include("${CMAKE_CURRENT_LIST_DIR}/vortell_embed_step.cmake")

function(vortell_add_initializer)
  _vortell_c_rules()
  set(caller vortell_add_initializer)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "OUTPUT;INPUT;TYPE;START;END;NAME" "")
  _vortell_check_arguments(${caller} arg)
  _vortell_refuse_twice(${caller} "OUTPUT;INPUT;TYPE;START;END;NAME" ${ARGN})
  foreach(required OUTPUT INPUT TYPE)
    if(NOT arg_${required})
      message(FATAL_ERROR "${caller}: ${required} is required")
    endif()
  endforeach()
  _vortell_check_type(${caller} "${arg_TYPE}")
  foreach(bound START END)
    if(DEFINED arg_${bound} AND (NOT arg_${bound} MATCHES "^[0-9]+$" OR arg_${bound} GREATER 65535))
      message(FATAL_ERROR "${caller}: ${bound} must be a number from 0 to 65535, not \"${arg_${bound}}\"")
    endif()
  endforeach()
  if(DEFINED arg_START AND DEFINED arg_END AND NOT arg_START LESS arg_END)
    message(FATAL_ERROR "${caller}: START (${arg_START}) must be below END (${arg_END}), or "
                        "the initializer would hold no bytes")
  endif()
  if(DEFINED arg_NAME)
    _vortell_name_fault("${arg_NAME}" fault)
    if(fault)
      message(FATAL_ERROR "${caller}: NAME \"${arg_NAME}\" is ${fault}; choose another")
    endif()
  endif()

  cmake_path(ABSOLUTE_PATH arg_OUTPUT BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  cmake_path(ABSOLUTE_PATH arg_INPUT BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  # The tool's own operands: a START where only END is given.
  set(operands "${arg_INPUT}" "${arg_TYPE}")
  if(DEFINED arg_START OR DEFINED arg_END)
    if(DEFINED arg_START)
      list(APPEND operands "${arg_START}")
    else()
      list(APPEND operands 0)
    endif()
    if(DEFINED arg_END)
      list(APPEND operands "${arg_END}")
    endif()
  endif()
  _vortell_add_embed_step(${caller} OUTPUTS "${arg_OUTPUT}" INPUTS "${arg_INPUT}"
                          COMMENT "vortell: writing ${arg_OUTPUT}" ARGUMENTS -- ${operands})

  if(DEFINED arg_NAME)
    _vortell_refuse_system_header(${caller} NAME "${arg_NAME}")
    cmake_path(GET arg_OUTPUT PARENT_PATH folder)
    cmake_path(GET arg_OUTPUT FILENAME initializer)
    set(header "${folder}/${arg_NAME}.h")
    if(header STREQUAL arg_OUTPUT)
      message(FATAL_ERROR "${caller}: OUTPUT ${arg_OUTPUT} is the header that NAME ${arg_NAME} "
                          "writes; choose another OUTPUT or NAME")
    endif()
    # The header includes OUTPUT by its name between double quotes, which cannot hold these;
    # C before C23 reads ?? and a third character as another character, in a name too.
    if(initializer MATCHES "[\"\\'\n]|[?][?]")
      message(FATAL_ERROR "${caller}: OUTPUT's name \"${initializer}\" cannot be written in an "
                          "#include line (it holds a quote, a backslash, a line end or ??, which "
                          "C may read as a trigraph); choose another")
    endif()
    get_property(headers GLOBAL PROPERTY _vortell_named_headers)
    if(header IN_LIST headers)
      message(FATAL_ERROR "${caller}: NAME ${arg_NAME} is used twice for ${folder}; each call "
                          "writes ${arg_NAME}.h there, so each needs a NAME of its own")
    endif()
    set_property(GLOBAL APPEND PROPERTY _vortell_named_headers "${header}")
    _vortell_header_guard(INITIALIZER "${arg_NAME}" guard)
    file(CONFIGURE OUTPUT "${header}" @ONLY CONTENT [[
/* Written by vortell_add_initializer: @initializer@ under the name @arg_NAME@. */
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

cmake_policy(POP)
