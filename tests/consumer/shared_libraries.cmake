# Two shared libraries, built apart as two vendors' would be, each embedding its own config.json
# in a table of one name, res, kept private by a hidden visibility preset, by -fvisibility=hidden
# in the flags or by --exclude-libs, and a program that uses both: each must keep its own bytes,
# in the fast form and in the portable form. The vortell library they link becomes part of a
# shared library, so it must be position-independent.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DCC=<C compiler> -P shared_libraries.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/one/config.json" "{\"library\": \"one\"}\n")
file(WRITE "${WORK}/two/config.json" "{\"library\": \"two\", \"size\": \"larger\"}\n")
foreach(case IN ITEMS fast:preset PORTABLE:preset fast:flags PORTABLE:flags fast:exclude-libs
                      PORTABLE:exclude-libs)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 form)
  list(GET case 1 visibility)
  set(libraries "")
  set(form_dir "${WORK}/${form}-${visibility}")
  foreach(which one two)
    set(build "${form_dir}/${which}")
    set(form_option "")
    if(form STREQUAL "PORTABLE")
      set(form_option -DFORM=PORTABLE)
    endif()
    run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/shared_libraries" -B "${build}"
        -DWHICH=${which} "-DCONFIG=${WORK}/${which}/config.json" ${form_option}
        -DVISIBILITY=${visibility}
        "-DCMAKE_PREFIX_PATH=${PREFIX}" -DCMAKE_C_COMPILER=${CC})
    run(succeeds "${CMAKE_COMMAND}" --build "${build}")
    list(APPEND libraries "${build}/lib${which}.so")
  endforeach()
  run(succeeds "${CC}" -o "${form_dir}/program" "${SOURCE_DIR}/shared_libraries/main.c"
      ${libraries} "-Wl,-rpath,${form_dir}/one:${form_dir}/two")
  execute_process(COMMAND "${form_dir}/program" "${WORK}/one/config.json" "${WORK}/two/config.json"
                  RESULT_VARIABLE status ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${form} form, ${visibility}: ${said}")
  endif()
endforeach()
