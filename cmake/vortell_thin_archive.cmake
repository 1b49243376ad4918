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
  # Made whole, in the build folder, before the install copies it, by a script written per
  # configuration with the archive's name in it (a generator expression in install(CODE) would
  # be left as it is in a project whose policies predate 3.14); each copy that an install rule
  # of a folder that comes later in the install made thin all the same is made whole after the
  # last rule.
  set(script [==[
# Written by vortell_add_library: the archive of @target@ made whole where it is thin.
string(TOUPPER "${CMAKE_INSTALL_CONFIG_NAME}" _vortell_config)
if(NOT _vortell_config STREQUAL "$<UPPER_CASE:$<CONFIG>>")
  return()
endif()
function(_vortell_whole archive in_place)
  file(READ "${archive}" magic LIMIT 8)
  if(NOT magic MATCHES "^!<thin>")
    return()
  endif()
  execute_process(COMMAND "@ar@" t "$<TARGET_FILE:@target@>" OUTPUT_VARIABLE members
                  RESULT_VARIABLE status)
  string(REGEX MATCHALL "[^\n]+" members "${members}")
  list(TRANSFORM members REPLACE "^([^/])" "$<TARGET_FILE_DIR:@target@>/\\1")
  set(whole "${archive}.vortell-whole")
  file(REMOVE "${whole}")
  if(status EQUAL 0)
    execute_process(COMMAND "@ar@" qc "${whole}" ${members} RESULT_VARIABLE status)
  endif()
  if(status EQUAL 0)
    execute_process(COMMAND "@ranlib@" "${whole}" RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0)
    file(REMOVE "${whole}")
    message(FATAL_ERROR "vortell: could not make ${archive} whole")
  endif()
  # An installed copy keeps the mode its rule gave it: written over where it may be.
  if(in_place)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${whole}" OUTPUT_FILE "${archive}"
                    RESULT_VARIABLE status)
    if(status EQUAL 0)
      file(REMOVE "${whole}")
      return()
    endif()
  endif()
  file(RENAME "${whole}" "${archive}")
endfunction()
if(_vortell_installed)
  # After the rules: each installed copy, thin and the same as the build's.
  file(SIZE "$<TARGET_FILE:@target@>" built_size)
  file(SHA256 "$<TARGET_FILE:@target@>" built)
  foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    set(installed "$ENV{DESTDIR}${installed}")
    if(EXISTS "${installed}" AND NOT IS_DIRECTORY "${installed}")
      file(SIZE "${installed}" size)
      if(size EQUAL built_size)
        file(SHA256 "${installed}" digest)
        if(digest STREQUAL built)
          _vortell_whole("${installed}" ON)
        endif()
      endif()
    endif()
  endforeach()
elseif(EXISTS "$<TARGET_FILE:@target@>")
  _vortell_whole("$<TARGET_FILE:@target@>" OFF)
endif()
]==])
  set(ar "${CMAKE_AR}")
  set(ranlib "${CMAKE_RANLIB}")
  foreach(mark IN ITEMS target ar ranlib)
    string(REPLACE "@${mark}@" "${${mark}}" script "${script}")
  endforeach()
  set(scripts "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/vortell/${target}-whole")
  file(GENERATE OUTPUT "${scripts}/config-$<CONFIG>.cmake" CONTENT "${script}")
  set(run "file(GLOB _vortell_scripts [=[${scripts}/config-*.cmake]=])
foreach(_vortell_script IN LISTS _vortell_scripts)
  include(\"\${_vortell_script}\")
endforeach()")
  install(CODE "${run}" ALL_COMPONENTS)
  set(folders "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}")
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${folder}]==] CALL
                              install CODE [==[set(_vortell_installed ON)\n${run}\nunset(_vortell_installed)]==] ALL_COMPONENTS)")
  endforeach()
endfunction()
