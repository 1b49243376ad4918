# The object form for each machine: vortell-embed writes a table's bytes into a COFF object and
# its sizes and lookup into C, for each case of CASES (machine, alignment, the 0 after each
# array or not, the sizes of the files). For x64 the table is linked twice, with lld-link and
# clang-cl, which MSVC's tools stand for, and with MinGW-w64's gcc and ld, and each program
# checks under Wine every file of the table against the file itself: size, bytes, alignment
# and 0. x86 (linked with /safeseh, which every object must allow) and ARM64, whose programs
# Wine here does not run, are linked with lld-link, and each array's bytes are found in the
# image where the linker's map puts them.
#   cmake -DEMBED=<vortell-embed> -DCLANG_CL=<clang-cl> -DLLD_LINK=<lld-link>
#         -DREADOBJ=<llvm-readobj> -DMINGW_GCC=<x86_64-w64-mingw32-gcc> -DWINE=<wine>
#         -DMINGW=<MinGW-w64's x86-64 folder> -DSOURCE_DIR=<this folder> -DWORK=<scratch>
#         [-DCASES=<machine:align:nul:size,...>...] [-DSPARSE=ON] -P coff_objects.cmake
# SPARSE makes each file with truncate, with random bytes only at its start and its end, for
# sizes up to the most a table takes, 1 GiB.
cmake_minimum_required(VERSION 3.20)
include("${SOURCE_DIR}/../consumer/run.cmake")

# The address the linker's map `map` gives the symbol `symbol` (with the C prefix `prefix`).
macro(map_address symbol into)
  if(NOT map MATCHES " [0-9a-f]+:[0-9a-f]+ +${prefix}${symbol} +([0-9a-f]+) ")
    message(FATAL_ERROR "${name}: the map has no ${prefix}${symbol}:\n${map}")
  endif()
  set(${into} "0x${CMAKE_MATCH_1}")
endmacro()

if(NOT CASES)
  set(CASES "x64:1:OFF:0,1,13" "x64:16:ON:0,12,65537,1048577" "x64:4096:ON:1,4095,4097"
            "x64:4096:ON:0,8193,3" "x86:1:ON:0,5,70000" "x86:4096:OFF:7,1,300000"
            "arm64:64:ON:0,4097,12" "arm64:4096:OFF:3,9")
endif()
# The sparse files and what is made of them take three times the largest file on disk, which
# a machine short of room does not have: said as a skip, not as a failure.
if(SPARSE)
  file(MAKE_DIRECTORY "${WORK}")
  execute_process(COMMAND df -Pk "${WORK}" OUTPUT_VARIABLE df RESULT_VARIABLE df_status)
  string(REGEX MATCH "[0-9]+ +[0-9]+ +([0-9]+) +[0-9]+%" free "${df}")
  set(free_kib "${CMAKE_MATCH_1}")
  set(largest 0)
  foreach(case IN LISTS CASES)
    string(REGEX MATCHALL "[0-9]+" numbers "${case}")
    foreach(number IN LISTS numbers)
      if(number GREATER largest)
        set(largest ${number})
      endif()
    endforeach()
  endforeach()
  math(EXPR needed_kib "${largest} * 3 / 1024 + 65536")
  if(df_status EQUAL 0 AND free_kib AND free_kib LESS needed_kib)
    message("SKIPPED: ${needed_kib} KiB free are needed in ${WORK}, ${free_kib} are")
    return()
  endif()
endif()

# Sources after --, since clang-cl takes a path from the root for an option.
set(flags /nologo /c /Zl /GS- -D__USE_MINGW_ANSI_STDIO=0 /I. /imsvc "${MINGW}/include")
set(targets "x64=x86_64-pc-windows-msvc" "x86=i686-pc-windows-msvc" "arm64=aarch64-pc-windows-msvc")

foreach(case IN LISTS CASES)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 machine)
  list(GET case 1 align)
  list(GET case 2 nul)
  list(GET case 3 sizes)
  string(REPLACE "," ";" sizes "${sizes}")
  string(REPLACE ";" "_" name "${case}")
  set(work "${WORK}/${name}")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/web/sub")
  # The files, the second in a folder of its own, each given its random bytes.
  set(index 0)
  set(paths "")
  foreach(size IN LISTS sizes)
    set(path "f${index}.bin")
    if(index EQUAL 1)
      set(path "sub/f${index}.bin")
    endif()
    list(APPEND paths "${path}")
    set(_vortell_size_${path} ${size})
    if(SPARSE)
      run(succeeds sh -c "truncate -s ${size} '${work}/web/${path}' && head -c 4096 /dev/urandom |
          dd of='${work}/web/${path}' conv=notrunc status=none && head -c 4096 /dev/urandom |
          dd of='${work}/web/${path}' bs=1 seek=$((${size} - 4096)) conv=notrunc status=none")
    else()
      run(succeeds sh -c "head -c ${size} /dev/urandom >'${work}/web/${path}'")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  list(SORT paths)
  set(nul_option "")
  set(nul_value 0)
  if(nul)
    set(nul_option --nul)
    set(nul_value 1)
  endif()
  run(succeeds "${EMBED}" -t t --base=web --directory=web --object=t.bytes.obj
      --machine=${machine} --align=${align} ${nul_option} --header=t.h -o t.c
      WORKING_DIRECTORY "${work}")
  foreach(pair IN LISTS targets)
    if(pair MATCHES "^${machine}=(.*)")
      set(target "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  if(machine STREQUAL "x64")
    # What each program must print: every path and size, in the table's order, then good.
    set(expected "")
    foreach(path IN LISTS paths)
      string(APPEND expected "${path} ${_vortell_size_${path}}\n")
    endforeach()
    string(APPEND expected "good\n")
    run(succeeds "${CLANG_CL}" --target=${target} ${flags} -DALIGN=${align} -DNUL=${nul_value}
        -- t.c "${SOURCE_DIR}/check.c" "${SOURCE_DIR}/start.c" WORKING_DIRECTORY "${work}")
    run(succeeds "${LLD_LINK}" /nologo /nodefaultlib /entry:mainCRTStartup /subsystem:console
        /out:check-msvc.exe check.obj t.obj start.obj t.bytes.obj "${MINGW}/lib/libmsvcrt.a"
        "${MINGW}/lib/libkernel32.a" WORKING_DIRECTORY "${work}")
    run(succeeds "${MINGW_GCC}" -Wall -Wextra -Werror -DALIGN=${align} -DNUL=${nul_value}
        -I. -o check-mingw.exe "${SOURCE_DIR}/check.c" t.c t.bytes.obj
        WORKING_DIRECTORY "${work}")
    foreach(program IN ITEMS check-msvc.exe check-mingw.exe)
      # Wine may end with 0 without running a program at all: what it printed is what counts.
      execute_process(COMMAND "${WINE}" ${program} WORKING_DIRECTORY "${work}"
                      OUTPUT_VARIABLE out ERROR_VARIABLE ignored RESULT_VARIABLE status)
      string(REPLACE "\r\n" "\n" out "${out}")
      if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
        message(FATAL_ERROR "${name}: ${program} (${status}) printed\n${out}\nnot\n${expected}")
      endif()
    endforeach()
    continue()
  endif()

  # No C library for these machines here (MinGW-w64's headers here are for x86-64): what the
  # lookup and the listing need of it is given.
  file(WRITE "${work}/string.h" "#include <stddef.h>
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
int memcmp(const void *a, const void *b, size_t n);
void *memcpy(void *to, const void *from, size_t n);
void *memset(void *to, int c, size_t n);
size_t strlen(const char *s);
")
  file(WRITE "${work}/probe.c" [=[
#include "t.h"
int strncmp(const char *a, const char *b, size_t n)
{
    for (; n != 0; --n, ++a, ++b)
        if (*a != *b || *a == '\0')
            return (unsigned char)*a - (unsigned char)*b;
    return 0;
}
int memcmp(const void *a, const void *b, size_t n)
{
    const unsigned char *x = (const unsigned char *)a, *y = (const unsigned char *)b;
    for (; n != 0; --n, ++x, ++y)
        if (*x != *y)
            return *x - *y;
    return 0;
}
void *memcpy(void *to, const void *from, size_t n)
{
    unsigned char *x = (unsigned char *)to;
    const unsigned char *y = (const unsigned char *)from;
    for (; n != 0; --n)
        *x++ = *y++;
    return to;
}
void *memset(void *to, int c, size_t n)
{
    unsigned char *x = (unsigned char *)to;
    for (; n != 0; --n)
        *x++ = (unsigned char)c;
    return to;
}
int strcmp(const char *a, const char *b)
{
    return strncmp(a, b, (size_t)-1);
}
size_t strlen(const char *s)
{
    size_t n = 0;
    while (s[n] != '\0')
        ++n;
    return n;
}
int probe(void)
{
    return t_find("f0.bin") != NULL;
}
]=])
  set(safeseh "")
  if(machine STREQUAL "x86")
    set(safeseh /safeseh)
  endif()
  run(succeeds "${CLANG_CL}" --target=${target} /nologo /c /Zl /GS- /I. -- t.c probe.c
      WORKING_DIRECTORY "${work}")
  run(succeeds "${LLD_LINK}" /nologo /machine:${machine} ${safeseh} /nodefaultlib /entry:probe
      /subsystem:console /map:t.map /out:t.exe probe.obj t.obj t.bytes.obj
      WORKING_DIRECTORY "${work}")
  # Where each section's bytes stand in the image, by its number.
  run(succeeds "${READOBJ}" --sections "${work}/t.exe")
  string(REGEX MATCHALL "PointerToRawData: 0x[0-9A-Fa-f]+" raw "${said}")
  file(READ "${work}/t.map" map)
  set(prefix "")
  if(machine STREQUAL "x86")
    set(prefix "_")
  endif()
  run(succeeds sh -c "printf '\\000' >'${work}/zero'")
  set(index 0)
  foreach(path IN LISTS paths)
    # " 0002:00000030       _vortell_t_0               0000000000402030     t.bytes.obj"
    if(NOT map MATCHES " ([0-9a-f]+):([0-9a-f]+) +${prefix}vortell_t_${index} +([0-9a-f]+) ")
      message(FATAL_ERROR "${name}: the map has no ${prefix}vortell_t_${index}:\n${map}")
    endif()
    math(EXPR section "0x${CMAKE_MATCH_1} - 1")
    math(EXPR offset "0x${CMAKE_MATCH_2}")
    math(EXPR address "0x${CMAKE_MATCH_3} % ${align}")
    list(GET raw ${section} section_at)
    string(REGEX REPLACE ".* " "" section_at "${section_at}")
    math(EXPR at "${section_at} + ${offset}")
    set(size ${_vortell_size_${path}})
    if(NOT address EQUAL 0)
      message(FATAL_ERROR "${name}: ${path} does not start at a multiple of ${align}")
    endif()
    run(succeeds cmp -n ${size} -i ${at}:0 "${work}/t.exe" "${work}/web/${path}")
    if(nul OR size EQUAL 0)
      math(EXPR after "${at} + ${size}")
      run(succeeds cmp -n 1 -i ${after}:0 "${work}/t.exe" "${work}/zero")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  # The table's rows, in the object with their relocations: each file's path and bytes where the
  # map puts them, as the loader finds them at the image's own base, and its size.
  set(width 8)
  if(machine STREQUAL "x86")
    set(width 4)
  endif()
  foreach(symbol IN ITEMS t_files vortell_t_paths)
    if(NOT map MATCHES " ([0-9a-f]+):([0-9a-f]+) +${prefix}${symbol} +([0-9a-f]+) ")
      message(FATAL_ERROR "${name}: the map has no ${prefix}${symbol}:\n${map}")
    endif()
    # Taken before another regular expression sets them again.
    math(EXPR section "0x${CMAKE_MATCH_1} - 1")
    set(offset "0x${CMAKE_MATCH_2}")
    set(${symbol}_address "0x${CMAKE_MATCH_3}")
    list(GET raw ${section} section_at)
    string(REGEX REPLACE ".* " "" section_at "${section_at}")
    math(EXPR ${symbol}_at "${section_at} + ${offset}")
  endforeach()
  set(index 0)
  set(path_offset 0)
  foreach(path IN LISTS paths)
    math(EXPR row "${t_files_at} + ${index} * 3 * ${width}")
    math(EXPR row_size "3 * ${width}")
    file(READ "${work}/t.exe" bytes OFFSET ${row} LIMIT ${row_size} HEX)
    set(words "")
    foreach(word RANGE 2)
      math(EXPR first "${word} * ${width} * 2")
      set(value "")
      foreach(byte RANGE 1 ${width})
        math(EXPR at "${first} + (${byte} - 1) * 2")
        string(SUBSTRING "${bytes}" ${at} 2 pair)
        set(value "${pair}${value}")
      endforeach()
      math(EXPR value "0x${value}" OUTPUT_FORMAT DECIMAL)
      list(APPEND words ${value})
    endforeach()
    map_address(vortell_t_${index} data_address)
    math(EXPR path_address "${vortell_t_paths_address} + ${path_offset}")
    math(EXPR data_address "${data_address}" OUTPUT_FORMAT DECIMAL)
    set(expected "${path_address};${data_address};${_vortell_size_${path}}")
    if(NOT words STREQUAL expected)
      message(FATAL_ERROR "${name}: the row of ${path} holds ${words}, not ${expected}")
    endif()
    string(LENGTH "${path}" length)
    math(EXPR path_offset "${path_offset} + ${length} + 1")
    math(EXPR index "${index} + 1")
  endforeach()
  # A large case's gigabytes go once it has passed.
  if(SPARSE)
    file(REMOVE_RECURSE "${work}")
  endif()
endforeach()

# More relocations than a section header counts (65,535): a table of 33,000 files, two pointers
# a row, counted by the first record. Linked with MinGW-w64's ld and with lld-link, each program
# finds every path of the table under Wine.
if(NOT SPARSE)
  set(work "${WORK}/many_relocations")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/web")
  run(succeeds sh -c "cd web && seq 33000 | xargs touch && printf hello >33001"
      WORKING_DIRECTORY "${work}")
  run(succeeds "${EMBED}" -t t --base=web --directory=web --object=t.bytes.obj --machine=x64
      --header=t.h -o t.c WORKING_DIRECTORY "${work}")
  run(succeeds "${READOBJ}" --sections "${work}/t.bytes.obj")
  if(NOT said MATCHES "RelocationCount: 65535" OR NOT said MATCHES "IMAGE_SCN_LNK_NRELOC_OVFL")
    message(FATAL_ERROR "many_relocations: the section does not say it has more:\n${said}")
  endif()
  file(WRITE "${work}/finds.c" [=[
#include <stdio.h>
#include "t.h"
int main(void)
{
    size_t i, found = 0;
    for (i = 0; i < t_file_count; ++i)
        found += t_find(t_files[i].path) == &t_files[i] && t_files[i].data != NULL;
    printf("%u of %u, %.5s\n", (unsigned)found, (unsigned)t_file_count,
           (const char *)t_find("33001")->data);
    return 0;
}
]=])
  run(succeeds "${MINGW_GCC}" -Wall -Wextra -Werror -I. -o finds-mingw.exe finds.c t.c
      t.bytes.obj WORKING_DIRECTORY "${work}")
  run(succeeds "${CLANG_CL}" --target=x86_64-pc-windows-msvc ${flags} -- t.c finds.c
      "${SOURCE_DIR}/start.c" WORKING_DIRECTORY "${work}")
  run(succeeds "${LLD_LINK}" /nologo /nodefaultlib /entry:mainCRTStartup /subsystem:console
      /out:finds-msvc.exe finds.obj t.obj start.obj t.bytes.obj
      "${MINGW}/lib/libmsvcrt.a" "${MINGW}/lib/libkernel32.a" WORKING_DIRECTORY "${work}")
  foreach(program IN ITEMS finds-mingw.exe finds-msvc.exe)
    execute_process(COMMAND "${WINE}" ${program} WORKING_DIRECTORY "${work}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE ignored RESULT_VARIABLE status)
    string(REPLACE "\r\n" "\n" out "${out}")
    if(NOT status EQUAL 0 OR NOT out STREQUAL "33001 of 33001, hello\n")
      message(FATAL_ERROR "many_relocations: ${program} (${status}) printed\n${out}")
    endif()
  endforeach()
endif()
