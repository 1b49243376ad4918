# What vortell_add_initializer and vortell_add_library share: the checks of their arguments and
# the build step that runs vortell-embed, on the machine that runs the build, whatever the
# build targets.
include_guard(GLOBAL)
# The functions keep the policies they are written for, whatever the calling project sets, and
# set none of its own.
cmake_policy(PUSH)
cmake_policy(VERSION 3.21...3.28)
# Ninja reads the step's list of what it read as it is: CMake's rewriting of it would cut the
# names that hold a ;, a " or a $, and turn a \ into a /. Set for these functions alone.
cmake_policy(SET CMP0116 OLD)
include("${CMAKE_CURRENT_LIST_DIR}/vortell_c_rules.cmake")

set(VORTELL_HOST_EMBED "" CACHE FILEPATH
    "A vortell-embed that runs on this machine, for a cross build that builds vortell from source")

# Stops the configuration where a call of `caller` has an argument it does not know, or a keyword
# given without its value (cmake_parse_arguments drops such a keyword without a word): `prefix`
# is the one given to cmake_parse_arguments.
function(_vortell_check_arguments caller prefix)
  if(${prefix}_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${caller}: unknown arguments: ${${prefix}_UNPARSED_ARGUMENTS}")
  endif()
  foreach(keyword IN LISTS ${prefix}_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${caller}: ${keyword} takes a value")
  endforeach()
endfunction()

# Stops the configuration where one of the one-value `keywords` is given twice among the
# arguments that follow them, which cmake_parse_arguments would take the last of silently.
#   _vortell_refuse_twice(<caller> "<keyword>;..." <argument>...)
function(_vortell_refuse_twice caller keywords)
  foreach(keyword IN LISTS keywords)
    set(times 0)
    foreach(argument IN LISTS ARGN)
      if(argument STREQUAL keyword)
        math(EXPR times "${times} + 1")
      endif()
    endforeach()
    if(times GREATER 1)
      message(FATAL_ERROR "${caller}: ${keyword} is given twice; give it once")
    endif()
  endforeach()
endfunction()

# Stops the configuration, once the whole project is read, where an item of DEPENDS that
# `caller` was given in `folder` is neither a target nor a file, there or made by the build.
function(_vortell_check_depends caller folder binary_folder)
  foreach(item IN LISTS ARGN)
    if(TARGET "${item}")
      continue()
    endif()
    set(file "${item}")
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${folder}" NORMALIZE)
    set(built "${item}")
    cmake_path(ABSOLUTE_PATH built BASE_DIRECTORY "${binary_folder}" NORMALIZE)
    set(generated OFF)
    foreach(candidate IN ITEMS "${file}" "${built}")
      get_source_file_property(made "${candidate}" DIRECTORY "${folder}" GENERATED)
      if(made OR EXISTS "${candidate}")
        set(generated ON)
      endif()
    endforeach()
    if(NOT generated)
      message(FATAL_ERROR "${caller}: DEPENDS \"${item}\" is no target and no file; name a "
                          "target, or a file that is there or that a step of the build makes")
    endif()
  endforeach()
endfunction()

function(_vortell_check_align caller align)
  _vortell_align_fault("${align}" fault)
  if(fault)
    message(FATAL_ERROR "${caller}: ALIGN must be a power of two from 1 to "
                        "${_vortell_largest_align}, not \"${align}\"")
  endif()
endfunction()

function(_vortell_check_type caller type)
  _vortell_type_fault("${type}" fault)
  if(fault)
    message(FATAL_ERROR "${caller}: TYPE must be D (decimal) or H (hexadecimal), not \"${type}\"")
  endif()
endfunction()

# Sets `out` to the command line that runs vortell-embed here, and `program` to what the step
# depends on: the one the user named, the installed one, or the one this build makes, run
# through the toolchain's emulator when the build targets another machine.
function(_vortell_embed_command caller out program)
  if(VORTELL_HOST_EMBED)
    set(${out} "${VORTELL_HOST_EMBED}" PARENT_SCOPE)
    set(${program} "${VORTELL_HOST_EMBED}" PARENT_SCOPE)
    return()
  endif()
  set(${program} vortell::embed PARENT_SCOPE)
  # An imported target is seen only in the folder that found it and in those below.
  if(NOT TARGET vortell::embed)
    message(FATAL_ERROR "${caller}: vortell::embed, the program that writes the sources, is not "
      "known in ${CMAKE_CURRENT_SOURCE_DIR}: call find_package(vortell) in this folder or one "
      "above it, or add vortell with add_subdirectory before this call")
  endif()
  get_target_property(imported vortell::embed IMPORTED)
  if(imported OR NOT CMAKE_CROSSCOMPILING)
    set(${out} "$<TARGET_FILE:vortell::embed>" PARENT_SCOPE)
  elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} ${CMAKE_CROSSCOMPILING_EMULATOR} "$<TARGET_FILE:vortell::embed>" PARENT_SCOPE)
  else()
    message(FATAL_ERROR "${caller}: this build targets ${CMAKE_SYSTEM_NAME} "
      "(${CMAKE_SYSTEM_PROCESSOR}), so the vortell-embed it builds cannot run here to embed "
      "files. Set CMAKE_CROSSCOMPILING_EMULATOR in the toolchain file, or name a vortell-embed "
      "built for this machine with -DVORTELL_HOST_EMBED=<path>, or use a vortell installed for "
      "this machine with -Dvortell_DIR=<prefix>/lib/cmake/vortell instead of add_subdirectory.")
  endif()
endfunction()

# Adds the build step that writes OUTPUTS from INPUTS with vortell-embed and the ARGUMENTS; the
# first output is the one named by -o. It runs again when an input, one of the DEPENDS (files or
# targets) or the program changes, or an output is missing, and leaves each output untouched
# when its content is the same, so nothing that uses it is rebuilt. With DEPFILE, vortell-embed
# also names there each file and folder it read, which the build watches too.
#   _vortell_add_embed_step(<caller> OUTPUTS <file>... INPUTS <file>... [DEPENDS <item>...]
#                           [OBJECTS_OF <target>...] [DEPFILE <file>] COMMENT <text>
#                           ARGUMENTS <argument>...)
function(_vortell_add_embed_step caller)
  cmake_parse_arguments(PARSE_ARGV 1 step "" "DEPFILE;COMMENT"
                        "OUTPUTS;INPUTS;DEPENDS;ARGUMENTS;OBJECTS_OF")
  # Names a build step can hold: outside Windows a \ is a letter of a name, which CMake takes for
  # a folder's separator, and Makefiles end a target at a :.
  foreach(file IN LISTS step_INPUTS step_OUTPUTS)
    if(NOT CMAKE_HOST_WIN32 AND file MATCHES "\\\\")
      message(FATAL_ERROR "${caller}: \"${file}\" has a \\ in its name, which CMake takes for a "
                          "folder's separator in a build step; rename it")
    endif()
    string(REGEX REPLACE "^[A-Za-z]:" "" beyond_the_drive "${file}")
    if(CMAKE_GENERATOR MATCHES "Makefiles" AND beyond_the_drive MATCHES ":")
      message(FATAL_ERROR "${caller}: \"${file}\" has a : in its name, which ${CMAKE_GENERATOR} "
                          "cannot take in a build step; rename it, or generate for Ninja")
    endif()
  endforeach()
  _vortell_embed_command(${caller} command program)
  # A target may be added after the call: what DEPENDS names is looked for once all are.
  set(checked "")
  foreach(item IN LISTS step_DEPENDS)
    if(NOT item MATCHES "[$]<")
      list(APPEND checked "${item}")
    endif()
  endforeach()
  if(checked)
    # A deferred call reads its arguments' variables when it runs: they are given as text.
    set(arguments "")
    foreach(argument IN ITEMS "${caller}" "${CMAKE_CURRENT_SOURCE_DIR}"
                              "${CMAKE_CURRENT_BINARY_DIR}" ${checked})
      string(APPEND arguments " [==[${argument}]==]")
    endforeach()
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [==[${CMAKE_SOURCE_DIR}]==] CALL
                              _vortell_check_depends ${arguments})")
  endif()
  list(GET step_OUTPUTS 0 output)
  # Not every generator makes the folder of a step's output.
  foreach(file IN LISTS step_OUTPUTS step_DEPFILE)
    cmake_path(GET file PARENT_PATH folder)
    file(MAKE_DIRECTORY "${folder}")
  endforeach()
  set(depends ${step_INPUTS} ${step_DEPENDS} ${program})
  # The objects of targets the step reads, once they are compiled.
  foreach(objects IN LISTS step_OBJECTS_OF)
    list(APPEND depends ${objects} "$<TARGET_OBJECTS:${objects}>")
  endforeach()
  set(run COMMAND ${command} -o "${output}")
  set(depfile "")
  if(step_DEPFILE)
    # What the step found in a folder reaches the build only through the list of what it read.
    if(NOT CMAKE_GENERATOR MATCHES "Ninja|Makefiles" AND CMAKE_VERSION VERSION_LESS 3.21)
      message(FATAL_ERROR "${caller}: DIRECTORY needs CMake 3.21 or later with the "
                          "${CMAKE_GENERATOR} generator, which takes a step's list of what it "
                          "read only since then")
    endif()
    # A folder that vortell-embed makes and marks as its own (one of an earlier version, which
    # it did not mark, is left as it is).
    cmake_path(REPLACE_EXTENSION step_DEPFILE ".depfile-links" OUTPUT_VARIABLE links)
    list(APPEND run "--depfile-links=${links}")
    set(depfile DEPFILE "${step_DEPFILE}")
  endif()
  if(CMAKE_GENERATOR MATCHES "^(Unix|MSYS) Makefiles$" AND NOT CMAKE_HOST_WIN32)
    # Make takes an output older than an input for one to make again, on every build, and
    # CMake touches every output but the first after the step; so the step makes a stamp, and
    # each output follows the stamp with nothing to do. The stamp also depends on each output
    # seen through a link to its folder, under a name Make takes for another file, so that a
    # missing output runs the step again.
    string(SHA256 key "${output}")
    string(SUBSTRING "${key}" 0 16 key)
    cmake_path(GET output FILENAME name)
    set(marks "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/vortell/${name}-${key}")
    file(MAKE_DIRECTORY "${marks}")
    set(index 0)
    foreach(file IN LISTS step_OUTPUTS)
      cmake_path(GET file PARENT_PATH folder)
      cmake_path(GET file FILENAME name)
      file(CREATE_LINK "${folder}" "${marks}/${index}" SYMBOLIC)
      list(APPEND depends "${marks}/${index}/${name}")
      add_custom_command(OUTPUT "${marks}/${index}/${name}" COMMENT "")
      add_custom_command(OUTPUT "${file}" DEPENDS "${marks}/stamp" COMMENT "")
      math(EXPR index "${index} + 1")
    endforeach()
    if(step_DEPFILE)
      list(APPEND run "--depfile=${step_DEPFILE}" "--depfile-target=${marks}/stamp"
           --depfile-for-make)
    endif()
    # The stamp is touched before the step reads anything, so that a file edited while it runs
    # is newer than the stamp and runs it again; a step that fails loses its stamp, as CMake's
    # Makefiles delete the target of a failed rule.
    add_custom_command(OUTPUT "${marks}/stamp"
                       COMMAND "${CMAKE_COMMAND}" -E touch "${marks}/stamp" ${run} ${step_ARGUMENTS}
                       DEPENDS ${depends} ${depfile} COMMENT "${step_COMMENT}" VERBATIM)
  else()
    # Ninja looks at the outputs again after the step (restat), so an output left as it was
    # spares what uses it. It reads a long list of what a step read far more slowly than many
    # short ones (its time grows with the square of the names in one), so the names are shared
    # among steps that only watch them, which this one follows, each folder with its files; they
    # follow what fills the folders, and each names its stamp from the build folder, as Ninja
    # does.
    if(CMAKE_GENERATOR MATCHES "Ninja")
      # Ninja settles what is out of date before it builds anything, and a target of DEPENDS is
      # only built before the step: a folder that a custom target fills would be seen a build
      # late. So where DEPENDS names a target, the step also follows a command that runs on
      # every build after it, and leaves its outputs as they were where nothing changed.
      string(SHA256 key "${output}")
      string(SUBSTRING "${key}" 0 16 key)
      foreach(item IN LISTS step_DEPENDS)
        if(item MATCHES "[/\\<>$,;:]")
          continue()
        endif()
        string(MAKE_C_IDENTIFIER "${item}" name)
        set(after "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/vortell/${key}.after.${name}")
        add_custom_command(OUTPUT "${after}" COMMAND "${CMAKE_COMMAND}" -E true
                           DEPENDS "$<TARGET_NAME_IF_EXISTS:${item}>" COMMENT "" VERBATIM)
        set_source_files_properties("${after}" PROPERTIES SYMBOLIC TRUE)
        list(APPEND depends "$<$<TARGET_EXISTS:${item}>:${after}>")
      endforeach()
    endif()
    if(step_DEPFILE AND CMAKE_GENERATOR MATCHES "Ninja")
      cmake_path(REMOVE_EXTENSION step_DEPFILE LAST_ONLY OUTPUT_VARIABLE watch)
      # What the build makes and the step reads, which the step's list names too, is made
      # before the stamps: one newer than its stamp would run the step once more.
      set(made "")
      foreach(input IN LISTS step_INPUTS)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${input}" NORMALIZE of_the_build)
        if(of_the_build)
          list(APPEND made "${input}")
        endif()
      endforeach()
      foreach(share RANGE 1 32)
        set(stamp "${watch}.watch/${share}")
        cmake_path(RELATIVE_PATH stamp BASE_DIRECTORY "${CMAKE_BINARY_DIR}"
                   OUTPUT_VARIABLE named)
        add_custom_command(OUTPUT "${stamp}" COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
                           DEPENDS ${step_DEPENDS} ${made} DEPFILE "${stamp}.d" COMMENT ""
                           VERBATIM)
        list(APPEND depends "${stamp}")
        list(APPEND run "--depfile=${stamp}.d" "--depfile-target=${named}")
      endforeach()
      file(MAKE_DIRECTORY "${watch}.watch")
      set(depfile "")
    elseif(step_DEPFILE)
      list(APPEND run "--depfile=${step_DEPFILE}")
    endif()
    add_custom_command(OUTPUT ${step_OUTPUTS} ${run} ${step_ARGUMENTS} DEPENDS ${depends}
                       ${depfile} COMMENT "${step_COMMENT}" VERBATIM)
  endif()
endfunction()

cmake_policy(POP)
