# In the build folder, a table's archive names the object of its bytes, which the step wrote,
# rather than holding a second copy of it: a byte changed is written once before the link, not
# three times (the object, the archive, ranlib's archive), and the build folder holds the bytes
# in the object and the program alone. An install makes it whole first, in the build folder, so
# that whatever copies it (install(TARGETS), install(FILES), CPack) copies an archive that links
# anywhere, alone.

include_guard(GLOBAL)

# Sets `out` to what this build's archiver takes of the archive's members: "thin" where it
# writes a thin archive when given --thin, as GNU ar since 2.38 and llvm-ar do, "gnu" for GNU ar
# that also takes --plugin, else empty; asked once for each archiver.
function(_vortell_archiver out)
  set(key "_vortell_archiver_${CMAKE_AR}")
  get_property(known GLOBAL PROPERTY "${key}" SET)
  if(NOT known)
    set(folder "${CMAKE_BINARY_DIR}/CMakeFiles/vortell_thin_check")
    file(REMOVE_RECURSE "${folder}")
    file(WRITE "${folder}/member.txt" "member\n")
    execute_process(COMMAND "${CMAKE_AR}" qc thin.a --thin member.txt WORKING_DIRECTORY "${folder}"
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    set(kind "")
    if(status EQUAL 0 AND EXISTS "${folder}/thin.a")
      file(READ "${folder}/thin.a" magic LIMIT 8)
      if(magic MATCHES "^!<thin>")
        set(kind thin)
        execute_process(COMMAND "${CMAKE_AR}" --version OUTPUT_VARIABLE version ERROR_QUIET)
        if(version MATCHES "^GNU ar")
          list(APPEND kind gnu)
        endif()
      endif()
    endif()
    file(REMOVE_RECURSE "${folder}")
    set_property(GLOBAL PROPERTY "${key}" "${kind}")
  endif()
  get_property(kind GLOBAL PROPERTY "${key}")
  set(${out} "${kind}" PARENT_SCOPE)
endfunction()

# Makes the archive of the static library `target`, whose sources are in `language`, a thin one
# in the build folder, where the archiver can, and whole wherever it is installed.
function(_vortell_thin_archive target language)
  _vortell_archiver(archiver)
  if(NOT "thin" IN_LIST archiver OR NOT CMAKE_RANLIB)
    return()
  endif()
  set_property(TARGET ${target} APPEND PROPERTY STATIC_LIBRARY_OPTIONS --thin)
  # GNU ar loads every plugin of bfd-plugins to read an object, LLVM's too where clang is
  # installed (35 ms a run); GCC's own reads all that GCC compiled, LTO objects included.
  if("gnu" IN_LIST archiver AND CMAKE_${language}_COMPILER_ID STREQUAL "GNU")
    execute_process(COMMAND "${CMAKE_${language}_COMPILER}" -print-file-name=liblto_plugin.so
                    OUTPUT_VARIABLE plugin OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(IS_ABSOLUTE "${plugin}" AND EXISTS "${plugin}")
      set_property(TARGET ${target} APPEND PROPERTY STATIC_LIBRARY_OPTIONS --plugin "${plugin}")
    endif()
  endif()
  # Made whole, in the build folder, before the install copies it, by a script written for each
  # configuration with the archive's name in it (a generator expression in install(CODE) would
  # be left as it is in a project whose policies predate 3.14). Each configuration's archive is
  # made whole, whichever the install asks for, and keeps its time, so that the install copies
  # each as it copies any other file. A copy that a rule before the library's folder made thin
  # all the same is made whole after the last rule.
  set(script [==[
# Written by vortell_add_library: the archive of @target@ made whole where it is thin.
cmake_policy(VERSION 3.21)
# Sets `out` to whether `file` is a thin archive.
function(_vortell_thin file out)
  file(READ "${file}" magic LIMIT 8)
  if(magic MATCHES "^!<thin>")
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()
# The members of the build folder's thin archive, each by its name there.
function(_vortell_members out)
  execute_process(COMMAND "@ar@" t "$<TARGET_FILE:@target@>" OUTPUT_VARIABLE members
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vortell: could not list the members of $<TARGET_FILE:@target@>")
  endif()
  string(REGEX MATCHALL "[^\n]+" members "${members}")
  list(TRANSFORM members REPLACE "^([^/])" "$<TARGET_FILE_DIR:@target@>/\\1")
  set(${out} "${members}" PARENT_SCOPE)
endfunction()
# Writes the thin `archive` whole, of `members`.
function(_vortell_whole archive in_place members)
  set(whole "${archive}.vortell-whole")
  file(REMOVE "${whole}")
  execute_process(COMMAND "@ar@" qc "${whole}" ${members} RESULT_VARIABLE status)
  if(status EQUAL 0)
    execute_process(COMMAND "@ranlib@" "${whole}" RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0)
    file(REMOVE "${whole}")
    message(FATAL_ERROR "vortell: could not make ${archive} whole")
  endif()
  # The time of the thin one, where the system's touch can give it (POSIX's -r).
  execute_process(COMMAND touch -r "${archive}" "${whole}" RESULT_VARIABLE ignored
                  OUTPUT_QUIET ERROR_QUIET)
  # An installed copy keeps the mode its rule gave it: written over, made writable meanwhile
  # where it is read-only (stat's -c of GNU, -f of the BSDs, and POSIX's chmod).
  if(in_place)
    execute_process(COMMAND stat -c %a "${archive}" OUTPUT_VARIABLE mode RESULT_VARIABLE found
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT found EQUAL 0)
      execute_process(COMMAND stat -f %Lp "${archive}" OUTPUT_VARIABLE mode
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(mode MATCHES "^[0-7]+$")
      execute_process(COMMAND chmod u+w "${archive}" OUTPUT_QUIET ERROR_QUIET)
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${whole}" OUTPUT_FILE "${archive}"
                    RESULT_VARIABLE status)
    if(mode MATCHES "^[0-7]+$")
      execute_process(COMMAND chmod "${mode}" "${archive}" OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(status EQUAL 0)
      execute_process(COMMAND touch -r "${whole}" "${archive}" RESULT_VARIABLE ignored
                      OUTPUT_QUIET ERROR_QUIET)
      file(REMOVE "${whole}")
      return()
    endif()
  endif()
  file(RENAME "${whole}" "${archive}")
endfunction()
set(_vortell_archive "$<TARGET_FILE:@target@>")
if(NOT _vortell_installed)
  # Before the rules: the build folder's, its thin bytes remembered.
  if(EXISTS "${_vortell_archive}")
    _vortell_thin("${_vortell_archive}" _vortell_is_thin)
    if(_vortell_is_thin)
      file(SHA256 "${_vortell_archive}" _vortell_digest)
      _vortell_members(_vortell_members)
      set_property(GLOBAL PROPERTY _vortell_thin_@target@_$<CONFIG> "${_vortell_digest}")
      set_property(GLOBAL PROPERTY _vortell_members_@target@_$<CONFIG> "${_vortell_members}")
      _vortell_whole("${_vortell_archive}" OFF "${_vortell_members}")
    endif()
  endif()
else()
  # After the rules: each installed copy that is thin and the same as the build's, before or now.
  get_property(_vortell_digests GLOBAL PROPERTY _vortell_thin_@target@_$<CONFIG>)
  get_property(_vortell_members GLOBAL PROPERTY _vortell_members_@target@_$<CONFIG>)
  if(NOT _vortell_digests AND EXISTS "${_vortell_archive}")
    # The build folder's is thin still: a rule of a folder before this one copied it.
    _vortell_thin("${_vortell_archive}" _vortell_is_thin)
    if(_vortell_is_thin)
      file(SHA256 "${_vortell_archive}" _vortell_digests)
      _vortell_members(_vortell_members)
    endif()
  endif()
  foreach(_vortell_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    set(_vortell_file "$ENV{DESTDIR}${_vortell_file}")
    if(_vortell_digests AND EXISTS "${_vortell_file}" AND NOT IS_DIRECTORY "${_vortell_file}")
      _vortell_thin("${_vortell_file}" _vortell_is_thin)
      if(_vortell_is_thin)
        file(SHA256 "${_vortell_file}" _vortell_digest)
        if(_vortell_digest IN_LIST _vortell_digests)
          _vortell_whole("${_vortell_file}" ON "${_vortell_members}")
        endif()
      endif()
    endif()
  endforeach()
endif()
]==])
  set(ar "${CMAKE_AR}")
  set(ranlib "${CMAKE_RANLIB}")
  foreach(mark IN ITEMS target ar ranlib)
    string(REPLACE "@${mark}@" "${${mark}}" script "${script}")
  endforeach()
  set(scripts "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/vortell/${target}-whole")
  file(GENERATE OUTPUT "${scripts}/config-$<CONFIG>.cmake" CONTENT "${script}")
  # Every configuration's, each named: no pattern, which a folder's [ or * would change.
  set(configurations ${CMAKE_CONFIGURATION_TYPES})
  get_property(multiple GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(NOT multiple)
    set(configurations "${CMAKE_BUILD_TYPE}")
  endif()
  set(run "")
  foreach(configuration IN LISTS configurations)
    string(APPEND run "include([=[${scripts}/config-${configuration}.cmake]=] OPTIONAL)\n")
  endforeach()
  if(NOT configurations)
    set(run "include([=[${scripts}/config-.cmake]=] OPTIONAL)\n")
  endif()
  install(CODE "${run}" ALL_COMPONENTS)
  set(folders "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}")
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${folder}]==] CALL
                              install CODE [==[set(_vortell_installed ON)\n${run}unset(_vortell_installed)]==] ALL_COMPONENTS)")
  endforeach()
endfunction()
