# In the build folder, a table's archive names the object of its bytes, which the step wrote,
# rather than holding a second copy of it: a byte changed is written once before the link, not
# three times (the object, the archive, ranlib's archive), and the build folder holds the bytes
# in the object and the program alone. Installed, it is made whole again, so that the archive
# links anywhere, alone.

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

# Makes the archive of the static library `target`, whose members are its compiled sources in
# `language` and the ELF `object`, a thin one in the build folder, where the archiver can, and
# whole wherever it is installed: each copy of it that an install made, the same bytes as the
# build's, is written again from the members.
function(_vortell_thin_archive target language object)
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
  # After every install rule of the project: those of this folder and, as subfolders' rules
  # come in the order they were added, those of all.
  set(code [==[
foreach(_vortell_installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  cmake_path(GET _vortell_installed FILENAME _vortell_name)
  if(_vortell_name STREQUAL "@name@" AND EXISTS "$ENV{DESTDIR}${_vortell_installed}" AND
     EXISTS "@archive@")
    file(SHA256 "$ENV{DESTDIR}${_vortell_installed}" _vortell_digest)
    file(SHA256 "@archive@" _vortell_built)
    if(_vortell_digest STREQUAL _vortell_built)
      set(_vortell_whole "$ENV{DESTDIR}${_vortell_installed}.vortell-whole")
      file(REMOVE "${_vortell_whole}")
      execute_process(COMMAND "@ar@" qc "${_vortell_whole}" @members@
                      RESULT_VARIABLE _vortell_status)
      if(_vortell_status EQUAL 0)
        execute_process(COMMAND "@ranlib@" "${_vortell_whole}" RESULT_VARIABLE _vortell_status)
      endif()
      if(NOT _vortell_status EQUAL 0)
        file(REMOVE "${_vortell_whole}")
        message(FATAL_ERROR "vortell: could not make the installed ${_vortell_installed} whole")
      endif()
      file(RENAME "${_vortell_whole}" "$ENV{DESTDIR}${_vortell_installed}")
    endif()
  endif()
endforeach()
]==])
  string(REPLACE "@name@" "$<TARGET_FILE_NAME:${target}>" code "${code}")
  string(REPLACE "@archive@" "$<TARGET_FILE:${target}>" code "${code}")
  string(REPLACE "@ar@" "${CMAKE_AR}" code "${code}")
  string(REPLACE "@ranlib@" "${CMAKE_RANLIB}" code "${code}")
  string(REPLACE "@members@" "\"$<JOIN:$<TARGET_OBJECTS:${target}>,\" \">\" \"${object}\""
         code "${code}")
  set(folders "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}")
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${folder}]==] CALL
                              install CODE [==[${code}]==] ALL_COMPONENTS)")
  endforeach()
endfunction()
