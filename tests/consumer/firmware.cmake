# Builds the Cortex-M3 program in firmware/ through the installed package, with a toolchain file,
# newlib and the board's own linker script or picolibc and its own (LIBC), and runs it under
# qemu-system-arm with semihosting: each file
# the program prints holds the folder's bytes, each answer checked on the target held, nothing
# calls malloc, and nothing of the library is writable, so that the script, which knows only
# .text, .rodata, .data and .bss, keeps all of the table in flash.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DTOOLCHAIN=<toolchain file> -DLIBC=<newlib|picolibc> [-DCOMPRESSED_ONLY=ON]
#         -P firmware.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(web "${WORK}/web")
string(REPEAT "<p>A page of the device's own, served from flash.</p>\n" 40 page)
file(WRITE "${web}/index.html" "<!doctype html>\n<title>device</title>\n${page}")
file(WRITE "${web}/style.css" "body { margin: 0; font: 16px sans-serif; }\n")
file(MAKE_DIRECTORY "${web}/sub")
run(succeeds sh -c "head -c 300 /dev/urandom >'${web}/sub/data.bin'")

set(build "${WORK}/build")
run(succeeds "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/firmware" -B "${build}"
    "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}" "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DWEB=${web}"
    "-DLIBC=${LIBC}" "-DCOMPRESSED_ONLY=${COMPRESSED_ONLY}")
run(succeeds "${CMAKE_COMMAND}" --build "${build}")

execute_process(COMMAND qemu-system-arm -M mps2-an385 -display none -monitor none -serial none
                        -semihosting-config enable=on,target=native
                        -kernel "${build}/firmware.elf"
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT said MATCHES "\ndone\n")
  message(FATAL_ERROR "the program failed on the board (${status}):\n${said}")
endif()
foreach(what IN ITEMS found gzip type identity range 304 404 folder)
  if(NOT said MATCHES "(^|\n)pass ${what}\n")
    message(FATAL_ERROR "the check \"${what}\" did not hold on the board:\n${said}")
  endif()
endforeach()
file(GLOB_RECURSE files RELATIVE "${web}" "${web}/*")
string(REGEX MATCHALL "(^|\n)file " printed "${said}")
list(LENGTH files expected)
list(LENGTH printed count)
if(NOT count EQUAL expected)
  message(FATAL_ERROR "the table holds ${count} files, not ${expected}:\n${said}")
endif()
# Each file as the board holds it: its bytes, or its gzip copy, which gives them back.
set(board "\n${said}")
set(stored 0)
foreach(name IN LISTS files)
  file(READ "${web}/${name}" bytes HEX)
  file(SIZE "${web}/${name}" size)
  string(FIND "${board}" "\nfile ${name} ${size} ${bytes}\n" at)
  if(NOT at EQUAL -1)
    math(EXPR stored "${stored} + ${size}")
  elseif(COMPRESSED_ONLY AND board MATCHES "\nfile ${name} ${size} gzip ([0-9a-f]+)\n")
    set(copy "${CMAKE_MATCH_1}")
    run(succeeds python3 -c "import gzip, sys\nprint(gzip.decompress(bytes.fromhex(sys.argv[1])).hex(), end='')"
        "${copy}")
    if(NOT said STREQUAL bytes)
      message(FATAL_ERROR "the board's copy of ${name} does not give its bytes back")
    endif()
    string(LENGTH "${copy}" digits)
    math(EXPR stored "${stored} + ${digits} / 2")
  else()
    message(FATAL_ERROR "the board's ${name} is not the folder's:${board}")
  endif()
endforeach()

# Nothing of the library is writable: a member's section with the W flag and any size.
archive_members(arm-none-eabi-ar "${build}/libui.a" "${WORK}/members" members)
list(LENGTH members member_count)
if(member_count LESS 2)
  message(FATAL_ERROR "libui.a holds no table and bytes: ${members}")
endif()
foreach(member IN LISTS members)
  run(succeeds arm-none-eabi-readelf -SW "${member}")
  string(REGEX MATCHALL "\\] [^ ]+ +[A-Z_]+ +[0-9a-f]+ [0-9a-f]+ 0*[1-9a-f][0-9a-f]* [0-9a-f]+ +[A-Z]*W"
         writable "${said}")
  if(writable)
    message(FATAL_ERROR "${member} has writable sections: ${writable}\n${said}")
  endif()
endforeach()
# With COMPRESSED_ONLY, what the table takes of flash beyond what it stores (what the board
# printed: each file's bytes or its copy's): its arrays, each in a section named for it; the
# code's own texts and tables (.rodata, and a function's static arrays) aside.
set(table 0)
foreach(member IN LISTS members)
  run(succeeds arm-none-eabi-size -A "${member}")
  string(REGEX MATCHALL "\n\\.rodata\\.(vortell_)?ui_[^ ]* +[0-9]+" sections "${said}")
  foreach(section IN LISTS sections)
    string(REGEX REPLACE ".* " "" bytes "${section}")
    math(EXPR table "${table} + ${bytes}")
  endforeach()
endforeach()
list(LENGTH files count)
math(EXPR most "${stored} * 105 / 100 + 200 * ${count}")
message(STATUS "the table's arrays: ${table} bytes for ${stored} stored, ${count} files")
if(COMPRESSED_ONLY AND table GREATER most)
  message(FATAL_ERROR "the table takes ${table} bytes of flash for ${stored} it stores")
endif()
# The program: no .got for the script to miss, nothing copied to RAM, no malloc.
run(succeeds arm-none-eabi-readelf -SW "${build}/firmware.elf")
if(said MATCHES "\\.got")
  message(FATAL_ERROR "the program has a .got, which the board's script does not place:\n${said}")
endif()
if(said MATCHES "\\] \\.data +PROGBITS +[0-9a-f]+ [0-9a-f]+ 0*[1-9a-f]")
  message(FATAL_ERROR "the program copies data to RAM:\n${said}")
endif()
run(succeeds arm-none-eabi-nm "${build}/firmware.elf")
if(said MATCHES "[ _]malloc(_r)?\n")
  message(FATAL_ERROR "the program calls malloc:\n${said}")
endif()
