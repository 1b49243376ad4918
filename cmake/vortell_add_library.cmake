#[=======================================================================[.rst:
vortell_add_library
-------------------

Makes a static library that holds the bytes of files of any size, for C and C++, and a table of
them by path.

.. command:: vortell_add_library

  .. code-block:: cmake

    vortell_add_library(<target> [FILES <file> [AS <path>]...] [DIRECTORY <folder>...]
                        [BASE <folder>] [HIDDEN] [NO_LINKS] [INCLUDE <pattern>...]
                        [EXCLUDE <pattern>...] [DEPENDS <file or target>...]
                        [PREFIX <text>] [TYPE <D|H>] [ALIGN <bytes>] [NUL] [ETAGS [SHORT_ETAGS]]
                        [MEDIA_TYPES [MEDIA_TYPE <suffix or path>=<type>...]]
                        [COMPRESS <gzip|br|zstd>[:<level>]... [COMPRESS_MARGIN <percent>]
                                  [COMPRESS_EXCLUDE <pattern>...] [COMPRESSED_ONLY]]
                        [PORTABLE])

  One header, ``<target>.h``, declares what the library defines; it is reached by linking
  ``<target>``. Each array is defined once, however many files of the program use it, and the
  library is made again when a file's bytes or the tool change. FILES or DIRECTORY is required.

  ``FILES <file> [AS <path>]...``
    Each file gives ``const unsigned char <id>[]`` and ``const size_t <id>_size``, where
    ``<id>`` is the file's name made a C identifier, one ``_`` for each run of other characters
    (``logo.png`` is ``logo_png``, ``2d font.bin`` is ``_2d_font_bin``, ``image (1).png`` is
    ``image_1_png``). ``AS <path>`` after a file gives it that path in the table
    (``FILES dist/app.min.js AS js/app.js``). A relative file is taken from the current source
    folder. A file named more than once, with FILES and under a folder too, is in the table once,
    with its id from FILES.

  ``DIRECTORY <folder>...``
    Every file under each folder, at any depth, reached through the table alone, as the build
    step finds it each time it runs: a file changed, added, removed or replaced by a link is seen
    by the next build, and any name is taken as it is. Symbolic links to files and folders are
    followed (a link that leads back into a folder it is in, or to nothing, stops the build with
    a message). A build folder, this one or another (one that holds a ``CMakeCache.txt`` or a
    ``meson-private`` folder), is never part of it.

  ``BASE <folder>``
    The folder the table's paths are relative to: the current source folder by default. A file
    of the build folder takes its path from BASE's place there
    (``${CMAKE_CURRENT_BINARY_DIR}/config.json`` is ``config.json``), wherever the build folder
    is. A file outside both stops the configuration.

  ``HIDDEN``
    With DIRECTORY, hidden files and folders too (a name that starts with ``.``), which are left
    out by default as a system's or a tool's (``.git``, ``.DS_Store``, an editor's swap file).

  ``NO_LINKS``
    With DIRECTORY, symbolic links are left out, not followed.

  ``INCLUDE <pattern>...``
    With DIRECTORY, only the files whose paths under the folder match one of the patterns:
    ``*`` is any characters but ``/``, ``**`` any at all, ``?`` one, ``[a-z]`` one of a class,
    ``\`` takes the next character as itself; a pattern without ``/`` is matched against the
    name, one that ends with ``/`` against folders alone.

  ``EXCLUDE <pattern>...``
    With DIRECTORY, the files and folders that match one of the patterns are left out
    (``EXCLUDE *.map drafts/``).

  ``DEPENDS <file or target>...``
    What a step of the build makes that the table holds: a folder that a step fills, a file that
    is not there at configure time. The embedding step runs after them, and again whenever they
    change.

  ``PREFIX <text>``
    Text before every id (``PREFIX web_`` gives ``web_logo_png``), so that two libraries can hold
    files of one name. It must be a C identifier.

  ``TYPE <D|H>``
    Where the source spells every byte, decimal or hexadecimal (the default).

  ``ALIGN <bytes>``
    Each file's array starts at a multiple of that many bytes, a power of two up to 8192; with
    MSVC's front end up to 4096, all that a Windows image keeps of its sections. The table's own
    arrays keep their own alignment.

  ``NUL``
    A 0 byte follows each array, not counted in its size, so that text is a C string.

  ``ETAGS``
    The table also gives each file's SHA-256, computed at build time, in quotes, ready to be an
    ETag: ``const char *<target>_etag(const struct vortell_file *file)`` and ``<target>_etags[]``
    in the table's order. A compressed copy has its own.

  ``SHORT_ETAGS``
    With ETAGS, for a table that must be small: each ETag is the first 128 bits of the SHA-256 in
    base64url, 24 bytes in quotes where the whole digest takes 66. Where
    ``VORTELL_FROM_DISK_<target>`` is taken, the ETags are whole.

  ``MEDIA_TYPES``
    The table also gives each file's media type, for Content-Type, from its extension
    (``text/html; charset=utf-8``, ``font/woff2``, ...):
    ``const char *<target>_type(const struct vortell_file *file)`` and ``<target>_types[]``.

  ``MEDIA_TYPE <suffix or path>=<type>...``
    With MEDIA_TYPES, ``.ext=<type>`` gives or changes the type of an extension, in any case, and
    ``<path>=<type>`` the type of one file of the table.

  ``COMPRESS <gzip|br|zstd>[:<level>]...``
    Each file's copy compressed so, for Content-Encoding, where it is COMPRESS_MARGIN percent
    smaller than the file (text is; PNG, WOFF2 and other compressed formats are not), made at
    build time by vortell-embed with zlib, Brotli or zstd, which it may be built without, and
    then says so: ``const struct vortell_file *<target>_gzip(const struct vortell_file *file)``,
    NULL where a file has none, and ``<target>_gzip_files[]`` in the table's order. The build
    keeps the copies in its folder, so that it compresses again only the files that changed.
    Each way takes a level after a colon: gzip 1 to 9 (6 where none is given), br 0 to 11 (5),
    zstd 1 to 19 (9), levels that copy a large file in about a second; ``COMPRESS br:11 gzip``.
    The header defines ``VORTELL_<target>_HAS_GZIP`` (``_BR``, ``_ZSTD``) for each way the table
    has, and ``VORTELL_<target>_HAS_ETAGS`` and ``_HAS_TYPES`` for ETAGS and MEDIA_TYPES.

  ``COMPRESS_MARGIN <percent>``
    With COMPRESS, how much smaller than its file a copy must be to be kept: 0 to 99, 10 by
    default.

  ``COMPRESS_EXCLUDE <pattern>...``
    With COMPRESS, no copies of the files whose paths in the table match a pattern, as EXCLUDE
    takes one: those that gain too little to be worth their bytes again in each way, such as a
    font that shrinks by a fifth (``COMPRESS_EXCLUDE *.ttf *.otf``).

  ``COMPRESSED_ONLY``
    With COMPRESS, of each file that has a copy, only the copies are kept, for a program that
    serves them and has no room for the files too (firmware's flash): the file's row keeps its
    path and size, its data is NULL, and it has no ETag of its own. ``<target>_answer`` sends a
    copy with its Content-Encoding (the first the table has where the request has no
    Accept-Encoding) and 406 where the request accepts none. A file without a copy keeps its
    bytes, and so does each file of FILES, which has an array of its own (``<id>[]``): name the
    files under DIRECTORY (with INCLUDE) for their copies alone. The header defines
    ``VORTELL_<target>_COMPRESSED_ONLY``. Where
    ``VORTELL_FROM_DISK_<target>`` is taken, the files' own bytes are kept too.

  ``PORTABLE``
    The source spells every byte, as it does wherever the fast forms do not apply.

  The table, in C:

  .. code-block:: c

    const struct vortell_file <target>_files[];  const size_t <target>_file_count;
    const struct vortell_file *<target>_find(const char *path);
    const struct vortell_file *<target>_find_n(const char *path, size_t length);
    const struct vortell_file *<target>_list(const char *folder, size_t *count);

  sorted byte by byte by path, ``/`` between the parts of a path; ``<target>_list("css/", &n)``
  gives the files under a folder as a run of the table. In C++17, ``<target>_text(path)`` and
  ``<id>_text()`` give ``std::string_view``; in C++20, ``<target>_bytes(path)`` and
  ``<id>_bytes()`` give ``std::span<const unsigned char>``, and ``<target>_list(folder)`` a span.

  How the bytes reach the object: where the library's compiler is GCC or Clang and the system's
  objects are ELF or 64-bit Mach-O, in an object that vortell-embed writes itself, each array in
  a section of its own (in Mach-O, a section the linker splits at each array), as an object
  library of one small file (``vortell_<target>_probe``), compiled with the build's flags, says
  an object must be (class, byte order, machine, ABI flags, the GNU property note; the CPU
  subtype and the build version); that object is a member of the library's archive, which so
  links alone (``-l<target>``) and is kept private by ``--exclude-libs``. Elsewhere with GCC or Clang (MinGW, WebAssembly, a build for
  several of Apple's machines at once), through the assembler's ``.incbin``, at the speed of a copy (the step copies them into one file beside the
  source and renews the source whenever the copy changes, which is only when the bytes do);
  where it has MSVC's front end (cl, clang-cl) and builds for x64, x86 or ARM64, in a COFF object
  that vortell-embed writes itself, which nothing compiles. Elsewhere (a compiler not known
  here, compiles that the launcher distcc, icecc or icerun may send to another machine), and
  with PORTABLE, the source spells every byte, which compilers take far more slowly for large
  files. The source is C where the calling folder has C enabled, and C++ otherwise.

  The library is position-independent, so that a shared library may take it in, unless the
  project says otherwise (``CMAKE_POSITION_INDEPENDENT_CODE``) or the system has no shared
  libraries (``CMAKE_SYSTEM_NAME`` ``Generic``: firmware, whose linker script may have no room for
  a ``.got``); where it is not, the table's rows are in ``.rodata``, where the compiler keeps an
  array of pointers then, as the probe shows, and nothing of the library is writable; its arrays have
  the visibility that the target's ``<LANG>_VISIBILITY_PRESET`` gives C definitions, or where it
  has none, the one the build's flags give them (``-fvisibility=hidden``); the
  project's linters (clang-tidy, cppcheck, cpplint, include-what-you-use) are kept off it. The
  header is the target's PUBLIC_HEADER, so that
  ``install(TARGETS <target> EXPORT <set> ARCHIVE DESTINATION lib PUBLIC_HEADER DESTINATION include)``
  installs it where the exported target looks for it.

  The names are the program's, so each is given once in the whole project: two files that give
  one name, in one library or in two (where a PREFIX for one library is the way out), stop the
  configuration, as does a name that is a keyword, a name of the C library or reserved to the
  compiler.

.. variable:: VORTELL_FROM_DISK_<target>

  For development, a cache option, OFF by default and taken only in a Debug build, never by a
  multi-configuration generator: ``<target>_find`` and the C++ views read each file from where
  the build found it, as it is then, each time they find it, so that an edited file shows without
  a build. The paths and names stay; a path the table has not, or a file that cannot be read, is
  NULL; the ETag is of the bytes read; there are no compressed copies of them. The table, its
  lists and the files' own names keep the bytes of the build. Safe on any number of threads.
#]=======================================================================]
include_guard(GLOBAL)
# The functions keep the policies they are written for, whatever the calling project sets, and
# set none of its own.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21...3.28)
include("${CMAKE_CURRENT_LIST_DIR}/vortell_embed_step.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/vortell_thin_archive.cmake")

# Claims the names `symbols` for `what` (a file in quotes, or the table) of `target`, or stops
# where another has one.
function(_vortell_claim_names caller target what)
  foreach(symbol IN LISTS ARGN)
    get_property(owner GLOBAL PROPERTY _vortell_name_${symbol})
    if(owner)
      get_property(owner_target GLOBAL PROPERTY _vortell_target_of_${symbol})
      set(way_out "rename one of the files")
      if(NOT owner_target STREQUAL target)
        set(way_out "rename one of the files, or give one library a PREFIX")
      endif()
      message(FATAL_ERROR "${caller}: ${what} in ${target} and ${owner} both give the name "
                          "${symbol}, which one program can hold only once; ${way_out}")
    endif()
  endforeach()
  foreach(symbol IN LISTS ARGN)
    set_property(GLOBAL PROPERTY _vortell_name_${symbol} "${what} in ${target}")
    set_property(GLOBAL PROPERTY _vortell_target_of_${symbol} "${target}")
  endforeach()
endfunction()

# Appends --from-disk to the list `options` where VORTELL_FROM_DISK_<target> asks for it and the
# build may take it, and says which.
function(_vortell_from_disk target options)
  option(VORTELL_FROM_DISK_${target}
         "For development: ${target}_find reads each file from disk (in a Debug build alone)" OFF)
  if(NOT VORTELL_FROM_DISK_${target})
    return()
  endif()
  get_property(multi GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi)
    message(STATUS "vortell: ${target} embeds its files: VORTELL_FROM_DISK_${target} needs a "
                   "single-configuration generator")
  elseif(NOT CMAKE_BUILD_TYPE MATCHES "^[Dd][Ee][Bb][Uu][Gg]$")
    # Any other type may be a build that ships, however it is spelled.
    message(STATUS "vortell: ${target} embeds its files: VORTELL_FROM_DISK_${target} is taken "
                   "only in a Debug build, not in \"${CMAKE_BUILD_TYPE}\"")
  else()
    # Read from disk, each file is its own bytes, which only its copies would stand for, with
    # the ETag of its whole SHA-256.
    set(taken ${${options}})
    foreach(option IN ITEMS --compressed-only --short-etags)
      if(option IN_LIST taken)
        list(REMOVE_ITEM taken ${option})
        message(STATUS "vortell: ${target} leaves out ${option} while it reads its files from "
                       "disk (VORTELL_FROM_DISK_${target})")
      endif()
    endforeach()
    message(STATUS "vortell: ${target} reads its files from disk (VORTELL_FROM_DISK_${target})")
    set(${options} ${taken} --from-disk PARENT_SCOPE)
  endif()
endfunction()

# Appends to the list `out` the option of each flag of the call `prefix` that is given, named
# in pairs after it: NUL --nul ETAGS --etags ...
function(_vortell_flag_options prefix out)
  set(options ${${out}})
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs flag option)
    if(${prefix}_${flag})
      list(APPEND options ${option})
    endif()
  endwhile()
  set(${out} "${options}" PARENT_SCOPE)
endfunction()

# Appends `option` to the list `out` where the call `prefix` of `caller` gives the flag `flag`,
# which goes with the keyword `with`.
function(_vortell_flag_with caller prefix out flag option with)
  if(${prefix}_${flag})
    if(NOT ${prefix}_${with})
      message(FATAL_ERROR "${caller}: ${flag} goes with ${with}")
    endif()
    set(${out} ${${out}} ${option} PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to the options of the table's form that the call `prefix` of `caller` asks for:
# TYPE, ALIGN, NUL, ETAGS, MEDIA_TYPES, MEDIA_TYPE, COMPRESS and COMPRESS_MARGIN, each checked.
function(_vortell_table_form_options caller prefix out)
  set(form_options "")
  if(DEFINED ${prefix}_TYPE)
    _vortell_check_type(${caller} "${${prefix}_TYPE}")
    list(APPEND form_options "--type=${${prefix}_TYPE}")
  endif()
  if(DEFINED ${prefix}_ALIGN)
    _vortell_check_align(${caller} "${${prefix}_ALIGN}")
    list(APPEND form_options "--align=${${prefix}_ALIGN}")
  endif()
  _vortell_flag_options(${prefix} form_options NUL --nul ETAGS --etags)
  _vortell_flag_with(${caller} ${prefix} form_options SHORT_ETAGS --short-etags ETAGS)
  if(${prefix}_MEDIA_TYPE AND NOT ${prefix}_MEDIA_TYPES)
    message(FATAL_ERROR "${caller}: MEDIA_TYPE goes with MEDIA_TYPES")
  endif()
  if(${prefix}_MEDIA_TYPES)
    list(APPEND form_options --media-types)
  endif()
  foreach(rule IN LISTS ${prefix}_MEDIA_TYPE)
    _vortell_media_type_rule_fault("${rule}" fault)
    if(fault)
      message(FATAL_ERROR "${caller}: MEDIA_TYPE takes <suffix>=<type> (.wasm=application/wasm "
                          "or docs/LICENSE=text/plain), not \"${rule}\"")
    endif()
    list(APPEND form_options "--media-type=${rule}")
  endforeach()
  set(asked_ways ${${prefix}_COMPRESS})
  list(REMOVE_DUPLICATES asked_ways)
  set(ways "")
  foreach(asked IN LISTS asked_ways)
    _vortell_way_fault("${asked}" way fault)
    if(fault)
      message(FATAL_ERROR "${caller}: COMPRESS ${fault}")
    endif()
    if(way IN_LIST ways)
      message(FATAL_ERROR "${caller}: COMPRESS names ${way} twice")
    endif()
    list(APPEND ways "${way}")
    list(APPEND form_options "--compress=${asked}")
  endforeach()
  if(DEFINED ${prefix}_COMPRESS_MARGIN)
    if(NOT ${prefix}_COMPRESS)
      message(FATAL_ERROR "${caller}: COMPRESS_MARGIN goes with COMPRESS")
    endif()
    _vortell_margin_fault("${${prefix}_COMPRESS_MARGIN}" fault)
    if(fault)
      message(FATAL_ERROR "${caller}: COMPRESS_MARGIN takes a percent from 0 to 99, not "
                          "\"${${prefix}_COMPRESS_MARGIN}\"")
    endif()
    list(APPEND form_options "--compress-margin=${${prefix}_COMPRESS_MARGIN}")
  endif()
  _vortell_flag_with(${caller} ${prefix} form_options COMPRESSED_ONLY --compressed-only COMPRESS)
  if(${prefix}_COMPRESS_EXCLUDE AND NOT ${prefix}_COMPRESS)
    message(FATAL_ERROR "${caller}: COMPRESS_EXCLUDE goes with COMPRESS")
  endif()
  foreach(pattern IN LISTS ${prefix}_COMPRESS_EXCLUDE)
    list(APPEND form_options "--compress-exclude=${pattern}")
  endforeach()
  set(${out} "${form_options}" PARENT_SCOPE)
endfunction()

# Sets `bases_out` to the folders the table's paths are relative to, `said_out` to how they are
# said, and `options_out` to vortell-embed's options for them: BASE (the current source folder
# by default) and, where it is in the project, its place in the build folder.
function(_vortell_table_bases prefix bases_out said_out options_out)
  set(base "${CMAKE_CURRENT_SOURCE_DIR}")
  if(DEFINED ${prefix}_BASE)
    set(base "${${prefix}_BASE}")
    cmake_path(ABSOLUTE_PATH base BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  endif()
  # A file the build makes is taken from BASE's place in the build folder, so that its path is
  # the same wherever the build folder is, inside the source too.
  set(bases "${base}")
  set(folders "BASE \"${base}\"")
  cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${base}" NORMALIZE in_project)
  if(in_project AND NOT CMAKE_SOURCE_DIR STREQUAL CMAKE_BINARY_DIR)
    set(built_base "${CMAKE_BINARY_DIR}")
    cmake_path(RELATIVE_PATH base BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE within)
    if(NOT within STREQUAL ".")
      cmake_path(APPEND built_base "${within}")
    endif()
    list(APPEND bases "${built_base}")
    string(APPEND folders " and its place in the build folder, \"${built_base}\"")
  endif()
  set(base_options ${bases})
  list(TRANSFORM base_options PREPEND "--base=")
  set(${bases_out} "${bases}" PARENT_SCOPE)
  set(${said_out} "${folders}" PARENT_SCOPE)
  set(${options_out} "${base_options}" PARENT_SCOPE)
endfunction()

# Sets `language_out` and `extension_out` to the source's language and its file's extension,
# `fast_out` to whether the bytes go in through the assembler's .incbin, `like_out` to whether
# vortell-embed writes them as an ELF or Mach-O object for GCC and Clang instead, and
# `machine_out` to the machine of the COFF object vortell-embed writes for MSVC's front end
# (empty: none).
function(_vortell_bytes_form caller target prefix language_out extension_out fast_out like_out
         machine_out)
  # The source's language: C where this folder has it, else C++. The global list of languages
  # would not do: a vortell included with add_subdirectory enables C for its own folder only.
  if(CMAKE_C_COMPILER_LOADED)
    set(language C)
    set(extension c)
  else()
    set(language CXX)
    set(extension cpp)
  endif()
  set(fast OFF)
  if(NOT ${prefix}_PORTABLE AND
     CMAKE_${language}_COMPILER_ID MATCHES "^(GNU|Clang|AppleClang)$" AND
     NOT CMAKE_${language}_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
    set(fast ON)
  endif()
  # MSVC's front end (cl, clang-cl) has no .incbin: vortell-embed writes the object itself, for
  # the machines it knows.
  set(machine "")
  if(NOT ${prefix}_PORTABLE AND (CMAKE_${language}_COMPILER_ID STREQUAL "MSVC" OR
                           CMAKE_${language}_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC"))
    string(TOLOWER "${CMAKE_${language}_COMPILER_ARCHITECTURE_ID}" machine)
    if(NOT machine MATCHES "^(x64|x86|arm64)$")
      set(machine "")
    endif()
  endif()
  # A compile that distcc or icecream sends to another machine finds there no copy of the bytes
  # for .incbin to read, or another machine's copy at the same path: the source spells them.
  foreach(launcher IN LISTS CMAKE_${language}_COMPILER_LAUNCHER)
    cmake_path(GET launcher STEM launcher_name)
    if(fast AND launcher_name MATCHES "^(distcc|icecc|icerun)$")
      message(STATUS "${caller}(${target}): the compiles go through ${launcher_name}, which may "
                     "run them on another machine, so the source spells the bytes (PORTABLE)")
      set(fast OFF)
    endif()
  endforeach()
  set(${language_out} "${language}" PARENT_SCOPE)
  set(${extension_out} "${extension}" PARENT_SCOPE)
  # On an ELF or a 64-bit Mach-O system vortell-embed writes the object itself, as the
  # toolchain's own compile of a probe says it must be, so that neither the compiler nor the
  # assembler reads the bytes. A build for several of Apple's machines at once, whose objects
  # each hold one for each, still assembles them, once for each.
  list(LENGTH CMAKE_OSX_ARCHITECTURES apple_machines)
  set(like OFF)
  if(fast AND (CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" OR
               (CMAKE_EXECUTABLE_FORMAT STREQUAL "MACHO" AND CMAKE_SIZEOF_VOID_P EQUAL 8 AND
                apple_machines LESS 2)))
    set(like ON)
    set(fast OFF)
  endif()
  set(${fast_out} "${fast}" PARENT_SCOPE)
  set(${like_out} "${like}" PARENT_SCOPE)
  set(${machine_out} "${machine}" PARENT_SCOPE)
endfunction()

# Stops where `target` cannot name a table: a target of that name, a name that generated C
# cannot take, one of a system header, or one that another table or file has.
function(_vortell_check_table_name caller target)
  # The target's name names its header, the header's guard and the table.
  if(TARGET ${target})
    message(FATAL_ERROR "${caller}: a target named ${target} exists already; choose another name")
  endif()
  _vortell_name_fault("${target}" fault)
  if(fault)
    message(FATAL_ERROR "${caller}: the target's name \"${target}\", which names its table, is "
                        "${fault}; choose another")
  endif()
  _vortell_refuse_system_header(${caller} "the target" "${target}")
  list(TRANSFORM _vortell_table_suffixes PREPEND "${target}" OUTPUT_VARIABLE names)
  _vortell_claim_names(${caller} ${target} "its table" ${names})
endfunction()

# Sets `files_out` to the files of FILES, each once, from the root, `paths_out` to those given a
# path with AS, and `lines_out` to the list that vortell-embed reads, each file's id, a tab and
# the file (and a tab and its path); each id checked and claimed, `rename` said where one is
# refused.
function(_vortell_table_files caller target prefix rename files_out paths_out lines_out)
  # The files, each a line of the list that vortell-embed reads, an id and a tab before it; a
  # file named again is the one it was.
  set(files "")
  set(files_with_paths "")
  set(lines "")
  foreach(file IN LISTS ${prefix}_FILES ${prefix}_DIRECTORY)
    # Each name gives an id and a path here, at configure time, when no expression has a value.
    if(file MATCHES "[$]<")
      message(FATAL_ERROR "${caller}: \"${file}\" is a generator expression, which has no "
                          "value until the build is generated; name the file itself")
    endif()
  endforeach()
  # FILES <file> AS <path>: the file's path in the table is <path>.
  set(named_files "")
  set(after_as OFF)
  foreach(item IN LISTS ${prefix}_FILES)
    if(after_as)
      _vortell_path_fault("${item}" fault)
      if(fault)
        message(FATAL_ERROR "${caller}: AS \"${item}\" is not a path of a table: "
                            "${_vortell_path_rule}")
      endif()
      list(LENGTH named_files count)
      set(_vortell_path_${count} "${item}")
      set(after_as OFF)
    elseif(item STREQUAL "AS")
      list(LENGTH named_files count)
      if(count EQUAL 0 OR DEFINED _vortell_path_${count})
        message(FATAL_ERROR "${caller}: AS follows a file of FILES, once; a file named AS is "
                            "./AS")
      endif()
      set(after_as ON)
    else()
      list(APPEND named_files "${item}")
    endif()
  endforeach()
  if(after_as)
    message(FATAL_ERROR "${caller}: AS takes the file's path in the table")
  endif()
  set(index 0)
  foreach(file IN LISTS named_files)
    math(EXPR index "${index} + 1")
    set(given_path "")
    if(DEFINED _vortell_path_${index})
      set(given_path "\t${_vortell_path_${index}}")
    endif()
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    if(DEFINED "_vortell_named ${file}")
      continue()
    endif()
    set("_vortell_named ${file}" ON)
    # Said here, in vortell's words, rather than by the build system once the build runs.
    if(IS_DIRECTORY "${file}")
      message(FATAL_ERROR "${caller}: FILES \"${file}\" is a folder; name it with DIRECTORY")
    endif()
    if(file MATCHES "[\t\r\n]")
      message(FATAL_ERROR "${caller}: \"${file}\" has a tab or a line end in its name, which the "
                          "list of a table's files cannot hold; rename it")
    endif()
    cmake_path(GET file FILENAME name)
    string(MAKE_C_IDENTIFIER "${${prefix}_PREFIX}${name}" id)
    # One _ for a run, which C++ would reserve: image (1).png is image_1_png.
    string(REGEX REPLACE "__+" "_" id "${id}")
    _vortell_name_fault("${id}" fault)
    if(fault)
      message(FATAL_ERROR "${caller}: \"${file}\" gives the name ${id}, which is ${fault}; "
                          "${rename}")
    endif()
    list(TRANSFORM _vortell_file_suffixes PREPEND "${id}" OUTPUT_VARIABLE names)
    _vortell_claim_names(${caller} ${target} "\"${file}\"" ${id} ${names})
    if(given_path)
      list(APPEND files_with_paths "${file}")
    endif()
    list(APPEND files "${file}")
    string(APPEND lines "${id}\t${file}${given_path}\n")
  endforeach()
  set(${files_out} "${files}" PARENT_SCOPE)
  set(${paths_out} "${files_with_paths}" PARENT_SCOPE)
  set(${lines_out} "${lines}" PARENT_SCOPE)
endfunction()

# Sets `out` to vortell-embed's options that walk the folders of DIRECTORY.
function(_vortell_walk_options caller prefix out)
  # The folders are walked by the step, each time it runs, so that it finds what is there then,
  # made by the build too, under names that CMake need never hold. No build folder is part of
  # one.
  set(walk_options "")
  foreach(folder IN LISTS ${prefix}_DIRECTORY)
    cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    if(NOT IS_DIRECTORY "${folder}" AND NOT ${prefix}_DEPENDS)
      message(FATAL_ERROR "${caller}: DIRECTORY \"${folder}\" is not a folder; where a step of "
                          "the build makes it, name the step's output or target with DEPENDS")
    endif()
    list(APPEND walk_options "--directory=${folder}")
  endforeach()
  if(${prefix}_DIRECTORY)
    list(APPEND walk_options "--skip-folder=${CMAKE_BINARY_DIR}" --skip-build-folders)
  endif()
  foreach(kind include exclude)
    string(TOUPPER ${kind} keyword)
    set(patterns ${${prefix}_${keyword}})
    list(TRANSFORM patterns PREPEND "--${kind}=")
    list(APPEND walk_options ${patterns})
  endforeach()
  _vortell_flag_options(${prefix} walk_options HIDDEN --hidden NO_LINKS --no-links)
  set(${out} "${walk_options}" PARENT_SCOPE)
endfunction()

# Stops where one of `files` (folders too) is outside every one of `bases` (said as `said`), and
# so has no path in the table, unless it is one of `given`, which AS gave a path.
function(_vortell_check_within_bases caller target files given bases said)
  foreach(file IN LISTS files)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    if(file IN_LIST given)
      continue()
    endif()
    set(inside OFF)
    foreach(folder IN LISTS bases)
      cmake_path(IS_PREFIX folder "${file}" NORMALIZE in_folder)
      if(in_folder)
        set(inside ON)
      endif()
    endforeach()
    if(NOT inside)
      message(FATAL_ERROR "${caller}: \"${file}\" is outside ${said}, so it has no path in "
                          "the table of ${target}; give a BASE that holds it")
    endif()
  endforeach()
endfunction()

# Sets `out` to whether a library of files is position-independent: as the project says
# (CMAKE_POSITION_INDEPENDENT_CODE), else not for a system without one (Generic: a
# microcontroller's firmware, whose linker script has no room for a .got), and else so, that a
# shared library may take it in.
function(_vortell_position_independent out)
  if(DEFINED CMAKE_POSITION_INDEPENDENT_CODE)
    set(pic ${CMAKE_POSITION_INDEPENDENT_CODE})
  elseif(CMAKE_SYSTEM_NAME STREQUAL "Generic")
    set(pic OFF)
  else()
    set(pic ON)
  endif()
  if(pic)
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to the object of an object library that compiles one small file in `language` with
# the build's own compiler and flags, which tells vortell-embed what an object of this toolchain
# says of itself (class, machine, ABI, notes). Never optimised at link time: then it would be
# the compiler's own form, not an object.
function(_vortell_probe target language extension folder out)
  set(probe vortell_${target}_probe)
  # A number, and a pointer to it, which the compiler keeps in .rodata or .data.rel.ro as the
  # build is position-independent or not: the table's rows go where it puts the pointer.
  file(CONFIGURE OUTPUT "${folder}/probe.${extension}" CONTENT
       "/* What an object of this toolchain says of itself, read by vortell-embed. */
extern const int vortell_@target@_probe;
extern const int *const vortell_@target@_probe_pointer;
const int vortell_@target@_probe = 0;
const int *const vortell_@target@_probe_pointer = &vortell_@target@_probe;
" @ONLY)
  add_library(${probe} OBJECT "${folder}/probe.${extension}")
  _vortell_position_independent(pic)
  set_target_properties(${probe} PROPERTIES POSITION_INDEPENDENT_CODE ${pic}
                        INTERPROCEDURAL_OPTIMIZATION OFF ${language}_CLANG_TIDY ""
                        ${language}_CPPCHECK "" ${language}_CPPLINT ""
                        ${language}_INCLUDE_WHAT_YOU_USE "")
  # Without debugging information and at one optimization, which order its sections otherwise,
  # the probe's object is the same in every configuration whose flags say the same of an object,
  # and so is its copy at one place for all of them, which the step reads: a switch of
  # configuration with nothing changed runs no step.
  target_compile_options(${probe} PRIVATE -fno-lto -g0 -O0)
  add_custom_command(OUTPUT "${folder}/probe.o"
                     COMMAND "${CMAKE_COMMAND}" -E copy_if_different "$<TARGET_OBJECTS:${probe}>"
                             "${folder}/probe.o"
                     DEPENDS ${probe} "$<TARGET_OBJECTS:${probe}>" COMMENT "" VERBATIM)
  set(${out} "${folder}/probe.o" PARENT_SCOPE)
endfunction()

# Makes the static library `target` of the step's `source` and `header`, in `folder`, whose
# bytes went in through .incbin where `fast`. The `object` of the bytes (empty: none) is a member
# of the archive beside the source's, so that the archive is the whole library: it links alone
# (-l<target>), merges into another, and --exclude-libs keeps its symbols private.
function(_vortell_table_library target language fast folder source header object)
  add_library(${target} STATIC "${source}" "${header}")
  set_target_properties(${target} PROPERTIES VORTELL_TABLE ON)
  # Installed, the header is the library's public header, in the include folder it names.
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${folder}/include>"
                             "$<INSTALL_INTERFACE:include>")
  set_target_properties(${target} PROPERTIES PUBLIC_HEADER "${header}")
  if(object)
    # An output of the step that writes the library's source, archived as it is: in the build
    # folder, by its name, where the archive can be thin.
    set_source_files_properties("${object}" PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
    target_sources(${target} PRIVATE "${object}")
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
      _vortell_thin_archive(${target} ${language})
    endif()
  endif()
  # Wherever the library ends up, a shared library among them, its code may go, but on a system
  # without one, or where the project says otherwise; the project's linters are for its own
  # sources, not for those that vortell writes.
  _vortell_position_independent(pic)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ${pic}
                        ${language}_CLANG_TIDY "" ${language}_CPPCHECK "" ${language}_CPPLINT ""
                        ${language}_INCLUDE_WHAT_YOU_USE "")
  if(fast)
    # The arrays that the assembler defines take the visibility that the target gives the C
    # definitions, so that two shared libraries of one name each keep their own.
    set(preset "$<TARGET_PROPERTY:${target},${language}_VISIBILITY_PRESET>")
    target_compile_definitions(${target} PRIVATE
      "$<$<OR:$<STREQUAL:${preset},hidden>,$<STREQUAL:${preset},internal>>:VORTELL_VISIBILITY_HIDDEN>"
      "$<$<STREQUAL:${preset},protected>:VORTELL_VISIBILITY_PROTECTED>")
  endif()
endfunction()

function(vortell_add_library target)
  _vortell_c_rules()
  set(caller vortell_add_library)
  cmake_parse_arguments(PARSE_ARGV 1 arg
                        "NUL;PORTABLE;HIDDEN;NO_LINKS;ETAGS;SHORT_ETAGS;MEDIA_TYPES;COMPRESSED_ONLY"
                        "BASE;PREFIX;TYPE;ALIGN;COMPRESS_MARGIN"
                        "FILES;DIRECTORY;INCLUDE;EXCLUDE;DEPENDS;MEDIA_TYPE;COMPRESS;COMPRESS_EXCLUDE")
  _vortell_check_arguments(${caller} arg)
  _vortell_refuse_twice(${caller} "BASE;PREFIX;TYPE;ALIGN;COMPRESS_MARGIN" ${ARGN})
  if(NOT arg_FILES AND NOT arg_DIRECTORY)
    message(FATAL_ERROR "${caller}: FILES or DIRECTORY is required")
  endif()
  if(NOT arg_DIRECTORY AND (arg_HIDDEN OR arg_NO_LINKS OR arg_INCLUDE OR arg_EXCLUDE))
    message(FATAL_ERROR "${caller}: HIDDEN, NO_LINKS, INCLUDE and EXCLUDE go with DIRECTORY")
  endif()
  _vortell_table_form_options(${caller} arg form_options)
  _vortell_from_disk(${target} form_options)
  # The prefix starts each name, so it must be a C identifier itself; what it makes of a name is
  # checked with the name.
  set(rename "rename the file")
  if(DEFINED arg_PREFIX)
    if(NOT arg_PREFIX MATCHES "${_vortell_identifier}")
      message(FATAL_ERROR "${caller}: PREFIX takes letters, digits and _, not starting with a "
                          "digit, not \"${arg_PREFIX}\"")
    endif()
    set(rename "choose another PREFIX or rename the file")
  endif()
  _vortell_table_bases(arg bases folders base_options)
  _vortell_bytes_form(${caller} ${target} arg language extension fast like machine)
  if(machine AND DEFINED arg_ALIGN AND arg_ALIGN GREATER 4096)
    message(FATAL_ERROR "${caller}: ALIGN takes at most 4096 with MSVC's front end: a Windows "
                        "image aligns its sections to 4096 bytes")
  endif()
  _vortell_check_table_name(${caller} ${target})

  _vortell_table_files(${caller} ${target} arg "${rename}" files files_with_paths lines)
  _vortell_walk_options(${caller} arg walk_options)
  set(named ${files} ${arg_DIRECTORY})
  _vortell_check_within_bases(${caller} ${target} "${named}" "${files_with_paths}" "${bases}"
                              "${folders}")

  set(folder "${CMAKE_CURRENT_BINARY_DIR}/vortell/${target}")
  set(list_file "${folder}/files.list")
  # Written only when it changes, so that the step runs again only then.
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "@lines@" @ONLY)
  set(source "${folder}/${target}.${extension}")
  set(header "${folder}/include/${target}.h")
  file(MAKE_DIRECTORY "${folder}/include")
  set(outputs "${source};${header}")
  # The compressed copies are kept between builds, so that a build compresses only what changed.
  if(arg_COMPRESS)
    # A folder that vortell-embed makes and marks as its own (one of an earlier version, which
    # it did not mark, is left as it is).
    list(APPEND form_options "--copies-cache=${folder}/copies-cache")
  endif()
  set(copy_option "")
  set(object "")
  set(probe_object "")
  if(fast)
    # The object holds the bytes of the copy; the step puts the source in place anew whenever
    # the copy changes, so the object is made again then, and only then.
    list(APPEND outputs "${folder}/${target}.bin")
    set(copy_option "--bytes=${folder}/${target}.bin")
  elseif(machine)
    set(object "${folder}/${target}-bytes.obj")
    list(APPEND outputs "${object}")
    set(copy_option "--object=${object}" "--machine=${machine}")
  elseif(like)
    set(object "${folder}/${target}-bytes.o")
    list(APPEND outputs "${object}")
    _vortell_probe(${target} ${language} ${extension} "${folder}" probe)
    set(copy_option "--object=${object}" "--object-like=${probe}"
        "--visibility=$<TARGET_PROPERTY:${target},${language}_VISIBILITY_PRESET>")
    set(probe_object "${probe}")
  endif()
  # What the step finds in the folders, the build learns from it.
  set(depfile "")
  if(arg_DIRECTORY)
    set(depfile DEPFILE "${folder}/files.d")
  endif()
  # Said here, in vortell's words, rather than by the build system once the build runs; a file
  # of the build folder may be made when the build is generated (file(GENERATE)) or by a step.
  foreach(file IN LISTS files)
    get_source_file_property(generated "${file}" GENERATED)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${file}" NORMALIZE of_the_build)
    if(NOT EXISTS "${file}" AND NOT generated AND NOT of_the_build AND NOT arg_DEPENDS)
      message(FATAL_ERROR "${caller}: FILES \"${file}\" is not there; where a step of the build "
                          "makes it, name the step's output or target with DEPENDS")
    endif()
  endforeach()
  _vortell_add_embed_step(${caller} OUTPUTS ${outputs} INPUTS "${list_file}" ${files} ${probe_object}
    DEPENDS ${arg_DEPENDS} ${depfile}
    COMMENT "vortell: embedding the files of ${target}"
    ARGUMENTS --table=${target} ${base_options} "--list=${list_file}" ${walk_options}
              ${copy_option} "--header=${header}" ${form_options})
  if(fast)
    # Top-level assembly gains nothing from link-time optimisation, and some linkers' plugins
    # do not see the symbols it defines.
    set_source_files_properties("${source}" PROPERTIES COMPILE_OPTIONS -fno-lto)
  endif()

  _vortell_table_library(${target} ${language} ${fast} "${folder}" "${source}" "${header}"
                         "${object}")
endfunction()

cmake_policy(POP)
