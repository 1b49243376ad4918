# Builds the project in folders/ from a copy of it, with the build folder inside the copy, and
# checks each table against what the folders hold: every name taken as it is, links followed,
# hidden files and patterns as each library asks, a folder a step fills seen in the first build
# and its new file in the next, and never the build folder or another. Then a build after
# nothing changed runs no step, a change to a file with an awkward name is seen, a file removed
# is gone after one build that runs the step, so is a new folder, and a name that the step's
# list of what it read cannot hold, one with a tab, fails the build with the reason.
#   cmake -DSOURCE_DIR=<this folder> -DPREFIX=<installed vortell> -DWORK=<scratch>
#         -DGENERATOR=<CMake generator> -P folders.cmake
include("${CMAKE_CURRENT_LIST_DIR}/run.cmake")
file(REMOVE_RECURSE "${WORK}")
set(source "${WORK}/source")
set(build "${source}/build")
file(COPY "${SOURCE_DIR}/folders/" DESTINATION "${source}")
# Names that CMake's lists and paths cannot hold are made by the shell.
file(WRITE "${WORK}/make_tree.sh" [=[
cd "$1" && mkdir -p web/css web/drafts web/.well-known bundle "$2/jquery" &&
for name in 'a[b.txt' 'semi;colon.txt' 'back\slash.txt' 'quote"d.txt' 'dollar${X}.txt' \
    'sp ace#hash.txt' index.html css/site.css app.js.map drafts/post.html .htaccess \
    .well-known/security.txt; do printf 'bytes\n' >"web/$name" || exit 1; done &&
printf 'jQuery\n' >"$2/jquery/jquery.js" && ln -s "$2/jquery" web/vendor &&
printf 'app\n' >bundle/app.js && printf '1\n' >bundle.version &&
mkdir -p other-build/CMakeFiles && printf '# another build\n' >other-build/CMakeCache.txt &&
printf 'x' >other-build/CMakeFiles/x.o
]=])
run(succeeds sh "${WORK}/make_tree.sh" "${source}" "${WORK}/elsewhere")

set(web [=[
plain a[b.txt 6 same
plain app.js.map 6 same
plain back\slash.txt 6 same
plain css/site.css 6 same
plain dollar${X}.txt 6 same
plain drafts/post.html 6 same
plain index.html 6 same
plain quote"d.txt 6 same
plain semi;colon.txt 6 same
plain sp ace#hash.txt 6 same
plain vendor/jquery.js 7 same
filtered .htaccess 6 same
filtered .well-known/security.txt 6 same
filtered a[b.txt 6 same
filtered back\slash.txt 6 same
filtered css/site.css 6 same
filtered dollar${X}.txt 6 same
filtered index.html 6 same
filtered quote"d.txt 6 same
filtered semi;colon.txt 6 same
filtered sp ace#hash.txt 6 same
filtered vendor/jquery.js 7 same
styles css/site.css 6 same
]=])
file(SIZE "${source}/CMakeLists.txt" lists_size)
file(SIZE "${source}/main.c" main_size)
set(whole "whole CMakeLists.txt ${lists_size} same\nwhole bundle.version 2 same\n")
string(APPEND whole "whole bundle/app.js 4 same\nwhole main.c ${main_size} same\n")

run(succeeds "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${PREFIX}")
function(fails_for name character)
  run(fails "${CMAKE_COMMAND}" --build "${build}")
  if(NOT said MATCHES "vortell-embed: \"[^\"]*/web/${name}\" has a ${character} in its name")
    message(FATAL_ERROR "the failed build did not say why:\n${said}")
  endif()
endfunction()
function(check expected)
  run(succeeds "${CMAKE_COMMAND}" --build "${build}")
  run(succeeds "${build}/folders" "${source}" "${build}")
  if(NOT said STREQUAL expected)
    message(FATAL_ERROR "the tables hold:\n${said}\nnot:\n${expected}")
  endif()
endfunction()
# Nothing changed: no step runs.
function(runs_no_step after)
  run(succeeds "${CMAKE_COMMAND}" --build "${build}")
  if(said MATCHES "vortell: embedding")
    message(FATAL_ERROR "a build after ${after} ran a step:\n${said}")
  endif()
endfunction()
check("${web}built dist/app.js 4 same\n${whole}")
runs_no_step("the first build")

# The step that fills dist/ writes one more file: the next build has it.
file(WRITE "${source}/bundle/more.js" "more\n")
file(WRITE "${source}/bundle.version" "2\n")
string(REPLACE "whole bundle/app.js 4 same\n"
       "whole bundle/app.js 4 same\nwhole bundle/more.js 5 same\n" whole "${whole}")
check("${web}built dist/app.js 4 same\nbuilt dist/more.js 5 same\n${whole}")

runs_no_step("nothing changed")

# A file whose name the step's list of what it read holds through a link, changed: the next
# build sees it.
file(WRITE "${source}/web/semi;colon.txt" "BYTES!\n")
string(REPLACE "semi;colon.txt 6" "semi;colon.txt 7" web "${web}")
check("${web}built dist/app.js 4 same\nbuilt dist/more.js 5 same\n${whole}")

# A file removed: the next build has it no more, and the one after runs nothing, with Make too,
# whose CMake keeps every name it was given.
file(REMOVE "${source}/web/index.html")
string(REGEX REPLACE "(plain|filtered) index.html 6 same\n" "" web "${web}")
check("${web}built dist/app.js 4 same\nbuilt dist/more.js 5 same\n${whole}")
runs_no_step("the one that saw a file removed")

# A new folder with a folder and a file in it: one build has them, the next runs nothing.
file(WRITE "${source}/web/fresh/deeper/page.html" "fresh\n")
string(REPLACE "plain drafts/post.html 6 same\n"
       "plain drafts/post.html 6 same\nplain fresh/deeper/page.html 6 same\n" web "${web}")
string(REPLACE [=[filtered quote"d.txt]=] [=[filtered fresh/deeper/page.html 6 same
filtered quote"d.txt]=] web "${web}")
check("${web}built dist/app.js 4 same\nbuilt dist/more.js 5 same\n${whole}")
runs_no_step("the one that saw a new folder")

# A tab in a name, which no list of what the step read can hold.
file(WRITE "${source}/web/tab\tname.txt" "x\n")
fails_for("tab\tname.txt" "tab or a line end")
