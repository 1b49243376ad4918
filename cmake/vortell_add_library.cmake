# vortell_add_library(<target> FILES <file>... [PREFIX <text>] [TYPE <D|H>] [ALIGN <bytes>] [NUL]
#                     [PORTABLE])
#
# Makes a static library <target> that holds the bytes of each file, of any size, for C and C++:
# each gives
#   const unsigned char <id>[];  const size_t <id>_size;
# where <id> is the file's name made a C identifier (logo.png -> logo_png, 2d font.bin ->
# _2d_font_bin); PREFIX puts text before every name (PREFIX web_: web_logo_png). One header, <target>.h, declares them all; it is reached by linking <target>
# and sits in a folder of its own. With ALIGN, each array starts at a multiple of that many
# bytes; with NUL, a 0 byte follows it, not counted in <id>_size, so that text is a C string.
# Relative FILES are taken from the current source folder. Each array is defined once, however
# many files of the program use it, and is made again only when its file's bytes or the tool
# change.
#
# Where the library's compiler is GCC or Clang, the bytes reach the object through the
# assembler's .incbin, at the speed of a copy: the build step copies them beside the source and
# renews the source whenever the copy changes, which is only when the bytes do. Elsewhere (MSVC, any
# compiler not known here), and with PORTABLE, the source spells every byte, in the style of
# TYPE (hexadecimal by default), which compilers take far more slowly for large files. The
# sources are C where the calling folder has C enabled, and C++ otherwise.
#
# The names are the program's, so each is given once in the whole project: two files that give
# one name, in one library or in two (where a PREFIX for one library is the way out), stop the
# configuration, as does a name that is a keyword, a name of the C library or reserved to the
# compiler.
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/vortell_embed_step.cmake")

# Claims the names `symbols` for `file` of `target`, or stops where another file has one.
function(_vortell_claim_names caller target file)
  foreach(symbol IN LISTS ARGN)
    get_property(owner GLOBAL PROPERTY _vortell_name_${symbol})
    if(owner)
      get_property(owner_target GLOBAL PROPERTY _vortell_target_of_${symbol})
      set(way_out "rename one of the files")
      if(NOT owner_target STREQUAL target)
        set(way_out "rename one of the files, or give one library a PREFIX")
      endif()
      message(FATAL_ERROR "${caller}: \"${file}\" in ${target} and ${owner} both give the name "
                          "${symbol}, which one program can hold only once; ${way_out}")
    endif()
  endforeach()
  foreach(symbol IN LISTS ARGN)
    set_property(GLOBAL PROPERTY _vortell_name_${symbol} "\"${file}\" in ${target}")
    set_property(GLOBAL PROPERTY _vortell_target_of_${symbol} "${target}")
  endforeach()
endfunction()

function(vortell_add_library target)
  set(caller vortell_add_library)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NUL;PORTABLE" "PREFIX;TYPE;ALIGN" "FILES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${caller}: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  foreach(keyword IN ITEMS PREFIX TYPE ALIGN)
    if(keyword IN_LIST arg_KEYWORDS_MISSING_VALUES)
      message(FATAL_ERROR "${caller}: ${keyword} takes a value")
    endif()
  endforeach()
  set(type "")
  if(DEFINED arg_TYPE)
    _vortell_check_type(${caller} "${arg_TYPE}")
    set(type "${arg_TYPE}")
  endif()
  if(NOT arg_FILES)
    message(FATAL_ERROR "${caller}: FILES is required")
  endif()
  # The prefix starts each name, so it must be a C identifier itself; what it makes of a name is
  # checked with the name.
  set(rename "rename the file")
  if(DEFINED arg_PREFIX)
    if(NOT arg_PREFIX MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "${caller}: PREFIX takes letters, digits and _, not starting with a "
                          "digit, not \"${arg_PREFIX}\"")
    endif()
    set(rename "choose another PREFIX or rename the file")
  endif()
  set(form_options "")
  if(DEFINED arg_ALIGN)
    _vortell_check_align(${caller} "${arg_ALIGN}")
    list(APPEND form_options "--align=${arg_ALIGN}")
  endif()
  if(arg_NUL)
    list(APPEND form_options --nul)
  endif()
  # The sources' language: C where this folder has it, else C++. The global list of languages
  # would not do: a vortell included with add_subdirectory enables C for its own folder only.
  if(CMAKE_C_COMPILER_LOADED)
    set(language C)
    set(extension c)
  else()
    set(language CXX)
    set(extension cpp)
  endif()
  set(fast OFF)
  if(NOT arg_PORTABLE AND CMAKE_${language}_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$" AND
     NOT CMAKE_${language}_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    set(fast ON)
  endif()
  # The target's name names its header and the header's guard.
  _vortell_check_identifier(${caller} "the target's name" "${target}")
  _vortell_refuse_system_header(${caller} "the target" "${target}")

  set(folder "${CMAKE_CURRENT_BINARY_DIR}/vortell/${target}")
  set(ids "")
  set(sources "")
  foreach(file IN LISTS arg_FILES)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
    cmake_path(GET file FILENAME name)
    string(MAKE_C_IDENTIFIER "${arg_PREFIX}${name}" id)
    _vortell_name_fault("${id}" fault)
    if(fault)
      message(FATAL_ERROR "${caller}: \"${file}\" gives the name ${id}, which is ${fault}; "
                          "${rename}")
    endif()
    _vortell_claim_names(${caller} ${target} "${file}" ${id} ${id}_size)
    list(APPEND ids "${id}")
    set(source "${folder}/${id}.${extension}")
    if(fast)
      # The object holds the bytes of the copy; the step puts the source in place anew whenever
      # the copy changes, so the object is made again then, and only then.
      set(copy "${folder}/${id}.bin")
      _vortell_add_embed_step(${caller} "${source};${copy}" "${file}"
                              "vortell: embedding ${name} as ${id}" --name=${id} "--bytes=${copy}"
                              ${form_options} -- "${file}" ${type})
      # Top-level assembly gains nothing from link-time optimisation, and some linkers' plugins
      # do not see the symbols it defines.
      set_source_files_properties("${source}" PROPERTIES COMPILE_OPTIONS -fno-lto)
    else()
      _vortell_add_embed_step(${caller} "${source}" "${file}" "vortell: embedding ${name} as ${id}"
                              --name=${id} ${form_options} -- "${file}" ${type})
    endif()
    list(APPEND sources "${source}")
  endforeach()

  # Declarations only, so they follow from the names alone; the guard keeps the target's case.
  set(guard "VORTELL_${target}_H")
  set(declarations "")
  foreach(id IN LISTS ids)
    string(APPEND declarations "extern const unsigned char ${id}[];\nextern const size_t ${id}_size;\n")
  endforeach()
  file(CONFIGURE OUTPUT "${folder}/include/${target}.h" @ONLY CONTENT [[
/* Written by vortell_add_library: the files embedded in @target@. */
#ifndef @guard@
#define @guard@

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif
@declarations@#ifdef __cplusplus
}
#endif

#endif
]])

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${folder}/include>")
endfunction()
