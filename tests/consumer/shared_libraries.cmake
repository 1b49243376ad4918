# Two shared libraries, built apart as two vendors' would be, each embedding its own config.json
# under one name with hidden visibility, and a program that uses both: each must keep its own
# bytes, in the fast form and in the portable form. The vortell library they link becomes part of
# a shared library, so it must be position-independent.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DCC=<C compiler> -P shared_libraries.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/one/config.json" "{\"library\": \"one\"}\n")
file(WRITE "${WORK}/two/config.json" "{\"library\": \"two\", \"size\": \"larger\"}\n")
foreach(form fast PORTABLE)
  set(libraries "")
  foreach(which one two)
    set(build "${WORK}/${form}/${which}")
    set(form_option "")
    if(form STREQUAL "PORTABLE")
      set(form_option -DFORM=PORTABLE)
    endif()
    run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/shared_libraries" -B "${build}"
        -DWHICH=${which} "-DCONFIG=${WORK}/${which}/config.json" ${form_option}
        "-DCMAKE_PREFIX_PATH=${PREFIX}" -DCMAKE_C_COMPILER=${CC})
    run(succeeds "${CMAKE_COMMAND}" --build "${build}")
    list(APPEND libraries "${build}/lib${which}.so")
  endforeach()
  run(succeeds "${CC}" -o "${WORK}/${form}/program" "${SOURCE_DIR}/shared_libraries/main.c"
      ${libraries} "-Wl,-rpath,${WORK}/${form}/one:${WORK}/${form}/two")
  run(succeeds "${WORK}/${form}/program" "${WORK}/one/config.json" "${WORK}/two/config.json")
endforeach()
