# Makes a folder tree of 65 files in nested folders (two of one name in different folders, one
# over 1 MiB, one empty, names with spaces and non-ASCII bytes, a link to a file and a link to a
# folder outside the tree, which are followed, and a hidden file and a hidden folder, which are
# left out), builds the project in tree/ on it and runs its checks; then adds a file, changes
# one, removes one and replaces one by a link, and checks again after a plain build.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         [-DCOMPILERS=<c compiler>;<c++ compiler>] [-DTOOLCHAIN=<file> -DEMULATOR=<command>]
#         [-DC_ONLY=ON] [-DOBJECT=ON] [-DGZIP=ON] -P tree.cmake
# C_ONLY builds and runs the C check alone; OBJECT checks that the bytes came in an object that
# vortell-embed wrote, as for MSVC's front end; GZIP, that the files that gain have gzip copies,
# where the installed vortell-embed makes them.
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
# Each line of the manifest gives the ETag the file must have, its SHA-256 in quotes, last.
function(write_manifest)
  get_property(lines GLOBAL PROPERTY entries)
  set(text "")
  foreach(line IN LISTS lines)
    string(FIND "${line}" "\t" tab)
    string(SUBSTRING "${line}" 0 ${tab} file)
    file(SHA256 "${file}" sha)
    string(APPEND text "${line}\t\"${sha}\"\n")
  endforeach()
  file(WRITE "${manifest}" "${text}")
endfunction()

put("web/index.html" "<h1>home</h1>\n")
put("web/css/index.html" "<h1>styles</h1>\n")
# Beside web/css in the table's order, on either side: not under it.
put("web/css-old/site.css" "old\n")
put("web/css.txt" "not a folder\n")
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
# Links, followed: the table holds what they lead to under their own paths, as it does for a
# folder that links to what a package installs elsewhere.
function(put_link target path)
  file(CREATE_LINK "${target}" "${tree}/${path}" SYMBOLIC)
endfunction()
function(expect file path)
  set_property(GLOBAL APPEND PROPERTY entries "${file}\t${path}")
endfunction()
put_link("${tree}/web/index.html" "web/link.txt")
expect("${tree}/web/index.html" "web/link.txt")
file(WRITE "${WORK}/elsewhere/jquery/jquery.js" "jQuery\n")
file(MAKE_DIRECTORY "${tree}/web/js")
put_link("${WORK}/elsewhere/jquery" "web/js/vendor")
expect("${WORK}/elsewhere/jquery/jquery.js" "web/js/vendor/jquery.js")
get_property(lines GLOBAL PROPERTY entries)
list(LENGTH lines count)
# Left out of the table: not in the manifest.
file(WRITE "${tree}/web/.hidden" "hidden\n")
file(WRITE "${tree}/web/.git/config" "hidden\n")
write_manifest()

set(configure -DTREE=${tree} -DCMAKE_PREFIX_PATH=${PREFIX} -Dvortell_DIR=${PREFIX}/lib/cmake/vortell
    -DC_ONLY=${C_ONLY} -DGZIP=${GZIP})
set(programs tree_c tree_cpp17 tree_cpp20)
if(C_ONLY)
  set(programs tree_c)
endif()
append_toolchain(configure)
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
run(succeeds "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/tree" -B "${WORK}/build" ${configure})

function(build_and_check)
  run(succeeds "${CMAKE_COMMAND}" --build "${WORK}/build" -j 4)
  if(OBJECT AND NOT EXISTS "${WORK}/build/vortell/site/site-bytes.obj")
    message(FATAL_ERROR "the bytes did not come in an object of vortell-embed's")
  endif()
  foreach(program IN LISTS programs)
    file(GLOB found "${WORK}/build/${program}" "${WORK}/build/${program}.exe")
    run(succeeds ${emulator} ${found} "${manifest}")
    if(NOT said MATCHES "all ${ARGV0} files hold their bytes")
      message(FATAL_ERROR "${program} said:\n${said}")
    endif()
  endforeach()
endfunction()
build_and_check(${count})

# A file added, one changed (to other bytes of the same size), one removed and one replaced by a
# link to another: the next plain build sees all four.
set_property(GLOBAL PROPERTY entries "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "\tweb/(n/3/file3.txt|index.html|n/4/file4.txt)$")
    set_property(GLOBAL APPEND PROPERTY entries "${line}")
  endif()
endforeach()
file(REMOVE "${tree}/web/n/3/file3.txt")
put("web/index.html" "<h1>HOME</h1>\n")
put("web/new/added.txt" "added\n")
file(REMOVE "${tree}/web/n/4/file4.txt")
put_link("${tree}/extra/two.bin" "web/n/4/file4.txt")
expect("${tree}/extra/two.bin" "web/n/4/file4.txt")
write_manifest()
build_and_check(${count})
