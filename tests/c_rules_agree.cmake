# What the CMake functions refuse at configure time and what vortell-embed refuses when it runs
# must agree, case by case, since each side spells the rules in its own language:
#   cmake -DRULES=<vortell_c_rules.cmake> -DEMBED=<vortell-embed> -DSCRATCH=<folder> -P this
# A name is asked of vortell-embed as -n, as --table and as the name of a file in a table's
# list; ALIGN as --align, TYPE as --type, a path of a table as a list's path, and COMPRESS,
# COMPRESS_MARGIN and MEDIA_TYPE as their options. Where CMake says why, vortell-embed must say
# it in the same words.
cmake_minimum_required(VERSION 3.21)
include("${RULES}")

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(WRITE "${SCRATCH}/in.txt" "bytes")
set(failures "")

# Runs vortell-embed with ARGN in SCRATCH, and adds to `failures` where it does not refuse the
# `value` of `what` exactly when `refused`, or does not say `words` when it refuses.
function(expect what value refused words)
  set(failure "")
  execute_process(COMMAND "${EMBED}" ${ARGN} WORKING_DIRECTORY "${SCRATCH}"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
  string(REPLACE "\n" " " said "${said}")
  if(refused AND status EQUAL 0)
    set(failure "CMake refuses ${what} \"${value}\", vortell-embed takes it (${ARGN})")
  elseif(NOT refused AND NOT status EQUAL 0)
    set(failure "CMake takes ${what} \"${value}\", vortell-embed refuses it: ${said}")
  elseif(refused AND words)
    string(FIND "${said}" "${words}" at)
    if(at EQUAL -1)
      set(failure "vortell-embed refuses ${what} \"${value}\" without CMake's words \"${words}\": "
                  "${said}")
    endif()
  endif()
  if(failure)
    set(failures "${failures}${failure}\n" PARENT_SCOPE)
  endif()
endfunction()

# Names: each taken or refused for its own reason, and on each side of every rule's edge.
string(ASCII 233 e_acute)
set(names
  logo_png A x1 _2d_font_bin size int_bin main2 vortellx Vortell_logo my_vortell_1 _1 a_b
  int for class wchar_t and alignas size_t NULL offsetof main printf malloc errno sinf write std
  vortell vortell_file co_await
  __x _Reserved _start _ x__y a__ __
  x_ logo_ t_
  vortell_t_1 vortell_logo VORTELL_FILE_DECLARED VORTELL_x_H vortell_ VORTELL_
  2x a-b "a b" a.b "caf${e_acute}" "x\$" "x@y")
foreach(name IN LISTS names)
  _vortell_name_fault("${name}" fault)
  set(refused OFF)
  if(fault)
    set(refused ON)
  endif()
  expect(name "${name}" ${refused} "\"${name}\" is ${fault}; choose another"
         -n "${name}" -o out.c in.txt)
  expect("table name" "${name}" ${refused} "\"${name}\" is ${fault}; choose another"
         "--table=${name}" -o out.c in.txt)
  file(WRITE "${SCRATCH}/files.list" "${name}\tin.txt\n")
  expect("name of a file" "${name}" ${refused}
         "the name \"${name}\" of \"in.txt\" is ${fault}; choose another"
         --table=t --list=files.list -o out.c)
endforeach()

# ALIGN: powers of two up to the largest and past it, and what only looks like a number.
math(EXPR twice_the_largest "${_vortell_largest_align} * 2")
foreach(align 1 2 8 4096 ${_vortell_largest_align} ${twice_the_largest} 0 3 48 -8 08 0010 0x10
        +8 " 8" "8 " 8.0 1e3 4k 18446744073709551616 99999999999999999999999)
  _vortell_align_fault("${align}" refused)
  expect(ALIGN "${align}" ${refused} "" --table=t "--align=${align}" -o out.c in.txt)
endforeach()

# TYPE: one letter of either case, nothing more.
foreach(type d D h H x 0 dd hex Dh " d")
  _vortell_type_fault("${type}" refused)
  expect(TYPE "${type}" ${refused} "" --table=t "--type=${type}" -o out.c in.txt)
endforeach()

# Paths of a table, given to a file.
string(ASCII 13 cr)
foreach(path a a/b a/b/c .a a. a..b ...  a/.b "a b" . .. a/. a/.. ./a ../a /a a//b a/ "a${cr}b")
  _vortell_path_fault("${path}" refused)
  set(words "")
  if(refused)
    set(words "is not one of a table: ${_vortell_path_rule}")
  endif()
  file(WRITE "${SCRATCH}/files.list" "x\tin.txt\t${path}\n")
  expect("path of a table" "${path}" ${refused} "${words}" --table=t --list=files.list -o out.c)
endforeach()

# COMPRESS and its margin: the ways, and whole percents below 100. A way this build lacks is
# refused in words of its own, and the margin is asked with a way it has.
set(built_way "")
foreach(way ${_vortell_compressions} deflate GZIP gzip,br "")
  set(refused ON)
  if(way IN_LIST _vortell_compressions)
    set(refused OFF)
  endif()
  execute_process(COMMAND "${EMBED}" --table=t "--compress=${way}" -o out.c in.txt
                  WORKING_DIRECTORY "${SCRATCH}" OUTPUT_QUIET ERROR_VARIABLE said)
  if(said MATCHES "which this vortell-embed was built without")
    continue()
  endif()
  expect(COMPRESS "${way}" ${refused} "" --table=t "--compress=${way}" -o out.c in.txt)
  if(NOT refused AND NOT built_way)
    set(built_way "${way}")
  endif()
  # Its levels, at each edge and past them, and what no level is.
  if(NOT refused)
    list(FIND _vortell_compressions "${way}" index)
    math(EXPR at "${index} * 2")
    list(GET _vortell_compression_levels ${at} lowest)
    math(EXPR at "${at} + 1")
    list(GET _vortell_compression_levels ${at} highest)
    math(EXPR below "${lowest} - 1")
    math(EXPR above "${highest} + 1")
    foreach(level ${lowest} ${highest} 0${highest} ${below} ${above} "" +1 1x 99999999999999999999)
      _vortell_way_fault("${way}:${level}" named fault)
      set(refused_level OFF)
      if(fault)
        set(refused_level ON)
      endif()
      expect(COMPRESS "${way}:${level}" ${refused_level} "${fault}" --table=t
             "--compress=${way}:${level}" -o out.c in.txt)
    endforeach()
  endif()
endforeach()
foreach(margin 0 5 10 99 0099 00000000000000000000005 100 0100 -1 +5 " 5" "5 " 5% 5.0 1e1 ""
        1000000000000000000000000)
  if(NOT built_way)
    break()
  endif()
  _vortell_margin_fault("${margin}" refused)
  expect(COMPRESS_MARGIN "${margin}" ${refused} "" --table=t "--compress-margin=${margin}"
         "--compress=${built_way}" -o out.c in.txt)
endforeach()

# MEDIA_TYPE: <suffix>=<type>, neither empty.
foreach(rule a=b .wasm=application/wasm docs/LICENSE=text/plain a==b a=b=c " =x" "x= " =x x= =
        x "")
  _vortell_media_type_rule_fault("${rule}" refused)
  expect(MEDIA_TYPE "${rule}" ${refused} "" --table=t --media-types "--media-type=${rule}"
         -o out.c in.txt)
endforeach()

if(failures)
  message(FATAL_ERROR "CMake and vortell-embed disagree:\n${failures}")
endif()
