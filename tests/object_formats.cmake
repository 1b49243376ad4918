# Compiles vortell-embed's fast form for object formats this machine cannot link or run, through
# clang's targets, and checks each object: the symbols spelled with the platform's user-label
# prefix, the bytes in a read-only section followed by their 0, and the size after them. A
# WebAssembly object holds each array as a data segment of its own, after the segment's header.
#   cmake -DEMBED=<vortell-embed> -DCLANG=<clang> -DNM=<llvm-nm> -DOBJDUMP=<llvm-objdump>
#         -DWORK=<scratch folder> -P object_formats.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/input.txt" "hello mac")
execute_process(COMMAND "${EMBED}" -n blob --nul "--bytes=${WORK}/blob.bin" -o "${WORK}/blob.c"
                        "${WORK}/input.txt" RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vortell-embed failed: ${said}")
endif()

# target | prefix of the symbols | section that holds the bytes | the size, as objdump shows it
foreach(case IN ITEMS
    "arm64-apple-macos11|_|__TEXT,__const|0010 09000000 00000000"
    "x86_64-apple-macos11|_|__TEXT,__const|0010 09000000 00000000"
    "i686-w64-mingw32|_|.rdata|0010 09000000"
    "x86_64-w64-mingw32||.rdata|0010 09000000 00000000"
    "wasm32||DATA|09000000")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 target)
  list(GET case 1 prefix)
  list(GET case 2 section)
  list(GET case 3 size)
  set(object "${WORK}/${target}.o")
  execute_process(COMMAND "${CLANG}" -target ${target} -O2 -c "${WORK}/blob.c" -o "${object}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${target}: the source does not compile:\n${said}")
  endif()
  execute_process(COMMAND "${NM}" "${object}" OUTPUT_VARIABLE symbols)
  if(NOT symbols MATCHES " [A-Za-z] ${prefix}blob\n" OR
     NOT symbols MATCHES " [A-Za-z] ${prefix}blob_size\n")
    message(FATAL_ERROR "${target}: the symbols are not ${prefix}blob and ${prefix}blob_size:\n"
                        "${symbols}")
  endif()
  execute_process(COMMAND "${OBJDUMP}" -s "${object}" OUTPUT_VARIABLE dump)
  if(target MATCHES "^wasm")
    # The segments' bytes, one string of hexadecimal digits.
    string(REGEX MATCH "Contents of section DATA:\n( [0-9a-f]+ [^\n]*\n)+" data "${dump}")
    string(REGEX REPLACE "\n [0-9a-f]+ ([0-9a-f ]+)  [^\n]*" "\\1" data "${data}")
    string(REPLACE " " "" data "${data}")
    string(FIND "${data}" "68656c6c6f206d616300" at)
    string(FIND "${data}" "${size}" size_at)
    if(size_at EQUAL -1)
      set(at -1)
    endif()
  else()
    string(FIND "${dump}" "Contents of section ${section}:\n 0000 68656c6c 6f206d61 6300" at)
    if(NOT dump MATCHES "\n ${size}")
      set(at -1)
    endif()
  endif()
  if(at EQUAL -1)
    message(FATAL_ERROR "${target}: ${section} does not hold the bytes, their 0 and the size "
                        "9:\n${dump}")
  endif()
endforeach()
message("the objects for Mach-O, COFF and WebAssembly hold the bytes under their names")
