# vortell-embed's options, from the one table of embed/cli/options.txt: the lines that begin
# with a space are the options of --help, written into generated/embed_options.h, and the others
# the entries of the manual's OPTIONS section, in VORTELL_EMBED_OPTIONS for its page.
set(table "${PROJECT_SOURCE_DIR}/embed/cli/options.txt")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
file(READ "${table}" text)
# Each line an item of a list: a ; of the text is held apart meanwhile.
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(help "")
set(VORTELL_EMBED_OPTIONS "")
# An option's line begins "  -o, --" or "      --", the lines that go on with it with 21
# spaces: a table reflowed by an editor stops here, not in --help.
foreach(line IN LISTS lines)
  if(line MATCHES "^ ")
    if(NOT line MATCHES "^(  -[^ ], --|      --|                     [^ ])")
      message(FATAL_ERROR "${table}: not a line of --help: \"${line}\"")
    endif()
    string(APPEND help "${line}\n")
  elseif(NOT line STREQUAL "" AND NOT line MATCHES "^#")
    string(APPEND VORTELL_EMBED_OPTIONS "${line}\n")
  endif()
endforeach()
set(VORTELL_LARGEST_ALIGN ${_vortell_largest_align})
foreach(part help VORTELL_EMBED_OPTIONS)
  string(REPLACE "${semicolon}" ";" ${part} "${${part}}")
  string(CONFIGURE "${${part}}" ${part} @ONLY)
endforeach()
string(REGEX REPLACE "\n$" "" VORTELL_EMBED_OPTIONS "${VORTELL_EMBED_OPTIONS}")
file(CONFIGURE OUTPUT generated/embed_options.h CONTENT "// Made by the build from embed/cli/options.txt.
#pragma once

// The options of vortell-embed's --help.
inline constexpr char embed_options_help[] = R\"vortell(@help@)vortell\";
" @ONLY)
