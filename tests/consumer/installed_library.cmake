# A library of files installed and exported by one project, and found, linked and run by
# another: the header is installed with it, in include/ or in a folder of its own under it, and
# nothing else is; the program holds the file's bytes, built through the exported target and
# built from the archive alone (cc -lassets), as Make and pkg-config users link it. The second
# install is of a library made in a subfolder, by component, into a staging folder (DESTDIR).
# Each archive installed links alone, under any name, and keeps the permissions its rule gives.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch> -DCC=<cc>
#         -P installed_library.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(data "${WORK}/data/data.bin")
file(WRITE "${data}" "the bytes of the installed library")
foreach(headers include include/assets)
  string(REPLACE "/" "_" name "${headers}")
  set(prefix "${WORK}/${name}/installed")
  set(producer "${WORK}/${name}/producer")
  set(subfolder OFF)
  if(headers STREQUAL "include/assets")
    set(subfolder ON)
  endif()
  run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/installed_library/producer" -B "${producer}"
      "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DDATA=${data}" "-DCMAKE_INSTALL_PREFIX=${prefix}"
      "-DHEADERS=${headers}" "-DIN_SUBFOLDER=${subfolder}")
  if(subfolder)
    run(succeeds "${CMAKE_COMMAND}" --build "${producer}")
    set(installed "${WORK}/${name}/staged${prefix}")
    run(succeeds "${CMAKE_COMMAND}" -E env "DESTDIR=${WORK}/${name}/staged"
        "${CMAKE_COMMAND}" --install "${producer}" --component dev)
  else()
    set(installed "${prefix}")
    run(succeeds "${CMAKE_COMMAND}" --build "${producer}" --target install)
  endif()
  # What was installed holds all it needs: nothing in the build folder.
  file(REMOVE_RECURSE "${producer}")
  file(GLOB_RECURSE under_include RELATIVE "${installed}" "${installed}/include/*")
  if(NOT under_include STREQUAL "${headers}/assets.h")
    message(FATAL_ERROR "the include folder holds ${under_include}, not ${headers}/assets.h")
  endif()
  run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/installed_library/consumer"
      -B "${WORK}/${name}/consumer" "-DCMAKE_PREFIX_PATH=${installed}"
      "-DCHECK=${SOURCE_DIR}/cached/main.c")
  run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/${name}/consumer")
  run(succeeds "${WORK}/${name}/consumer/consumer" "${data}")
  run(succeeds "${CC}" -o "${WORK}/${name}/alone" "-I${installed}/${headers}"
      "${SOURCE_DIR}/cached/main.c" "-L${installed}/lib" -lassets)
  run(succeeds "${WORK}/${name}/alone" "${data}")
  # The copy under another name is whole too, read-only as its rule says, and holds the
  # project's own object.
  run(succeeds "${CC}" -o "${WORK}/${name}/copy" "-I${installed}/${headers}"
      "${SOURCE_DIR}/cached/main.c" "${installed}/lib/libassets_copy.a")
  run(succeeds "${WORK}/${name}/copy" "${data}")
  run(succeeds nm "${installed}/lib/libassets_copy.a")
  if(NOT said MATCHES "T assets_helper")
    message(FATAL_ERROR "the installed archive lost the project's own object:\n${said}")
  endif()
  run(succeeds stat -c %a "${installed}/lib/libassets_copy.a")
  if(NOT said STREQUAL "444\n")
    message(FATAL_ERROR "the read-only copy of the archive has the mode ${said}")
  endif()
endforeach()
