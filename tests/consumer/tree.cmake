# Makes a folder tree of 61 files in nested folders (two of one name in different folders, one
# over 1 MiB, one empty, names with spaces and non-ASCII bytes, and a hidden file, a hidden
# folder and a symbolic link that are left out), builds the project in tree/ on it and runs its
# checks; then adds a file, changes one and removes one, and checks again after a plain build.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         [-DCOMPILERS=<c compiler>;<c++ compiler>] [-DTOOLCHAIN=<file> -DEMULATOR=<command>]
#         -P tree.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/tree")
set(manifest "${WORK}/manifest.txt")

# Writes `content` to the file at `path` under the tree, and what the table must hold for it.
set(entries "")
function(put path content)
  file(WRITE "${tree}/${path}" "${content}")
  string(MD5 key "${path}")
  file(WRITE "${WORK}/expected/${key}" "${content}")
  set_property(GLOBAL APPEND PROPERTY entries "${WORK}/expected/${key}\t${path}")
endfunction()
function(write_manifest)
  get_property(lines GLOBAL PROPERTY entries)
  list(JOIN lines "\n" text)
  file(WRITE "${manifest}" "${text}\n")
endfunction()

put("web/index.html" "<h1>home</h1>\n")
put("web/css/index.html" "<h1>styles</h1>\n")
put("web/empty" "")
string(REPEAT "0123456789abcdef" 65536 big)
put("web/media/big.bin" "${big}xyz")
put("web/with space/café crème.txt" "sweet\n")
put("web/ünïcödé/日本.txt" "nihon\n")
put("web/a/b/c/d/e/deep.txt" "deep\n")
foreach(i RANGE 50)
  math(EXPR folder "${i} % 5")
  put("web/n/${folder}/file${i}.txt" "file ${i}\n")
endforeach()
put("extra/one.txt" "one\n")
put("extra/two.bin" "2\n\n")
put("extra/image (1).png" "png\n")
get_property(lines GLOBAL PROPERTY entries)
list(LENGTH lines count)
if(count LESS 50)
  message(FATAL_ERROR "the tree holds only ${count} files")
endif()
# Left out of the table: not in the manifest.
file(WRITE "${tree}/web/.hidden" "hidden\n")
file(WRITE "${tree}/web/.git/config" "hidden\n")
file(CREATE_LINK "${tree}/web/index.html" "${tree}/web/link.txt" SYMBOLIC)
write_manifest()

set(configure -DTREE=${tree} -DCMAKE_PREFIX_PATH=${PREFIX} -Dvortell_DIR=${PREFIX}/lib/cmake/vortell)
append_toolchain(configure)
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
run(succeeds "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/tree" -B "${WORK}/build" ${configure})

function(build_and_check)
  run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/build" -j 4)
  foreach(program tree_c tree_cpp17 tree_cpp20)
    file(GLOB found "${WORK}/build/${program}" "${WORK}/build/${program}.exe")
    run(succeeds ${emulator} ${found} "${manifest}")
    if(NOT said MATCHES "all ${ARGV0} files hold their bytes")
      message(FATAL_ERROR "${program} said:\n${said}")
    endif()
  endforeach()
endfunction()
build_and_check(${count})

# A file added, one changed (to other bytes of the same size) and one removed: the next plain
# build sees all three.
set_property(GLOBAL PROPERTY entries "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "\tweb/n/3/file3.txt$" AND NOT line MATCHES "\tweb/index.html$")
    set_property(GLOBAL APPEND PROPERTY entries "${line}")
  endif()
endforeach()
file(REMOVE "${tree}/web/n/3/file3.txt")
put("web/index.html" "<h1>HOME</h1>\n")
put("web/new/added.txt" "added\n")
write_manifest()
build_and_check(${count})
