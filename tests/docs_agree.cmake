# What the documents say of vortell that its sources settle, read from the sources: each way's
# levels and the level taken where none is given (embed/copies/compression.cpp), as the README,
# docs/cmake.md, docs/serving.md and the manual (embed/cli/options.txt) give them, and the count
# of fuzzers (tests/fuzz/*_fuzzer.cpp), as docs/reliability.md gives it.
#   cmake -DSOURCE_DIR=<the project> -P docs_agree.cmake
set(faults "")
function(says file text)
  file(READ "${SOURCE_DIR}/${file}" said)
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  string(FIND "${said}" "${text}" at)
  if(at LESS 0)
    set(faults "${faults}\n  ${file} does not say \"${text}\"" PARENT_SCOPE)
  endif()
endfunction()

file(READ "${SOURCE_DIR}/embed/copies/compression.cpp" ways)
foreach(way gzip br zstd)
  if(NOT ways MATCHES "\\{\"${way}\", \"[^\"]+\", [a-z_]+, ([0-9]+), ([0-9]+), ([0-9]+),")
    message(FATAL_ERROR "compression.cpp has no levels for ${way}")
  endif()
  set(${way}_lowest ${CMAKE_MATCH_1})
  set(${way}_highest ${CMAKE_MATCH_2})
  set(${way}_standard ${CMAKE_MATCH_3})
endforeach()
says(README.md "gzip ${gzip_standard}, br ${br_standard} and zstd ${zstd_standard}")
says(docs/serving.md "gzip ${gzip_standard}, br ${br_standard}, zstd ${zstd_standard}")
says(docs/cmake.md "gzip ${gzip_lowest} to ${gzip_highest}, br ${br_lowest} to ${br_highest}, \
zstd ${zstd_lowest} to ${zstd_highest}")
says(docs/cmake.md "gzip's ${gzip_standard}, br's ${br_standard} and zstd's ${zstd_standard}")
says(embed/cli/options.txt
     "levels ${gzip_lowest} to ${gzip_highest}, ${gzip_standard} where none is given")
says(embed/cli/options.txt "Brotli, ${br_lowest} to ${br_highest}, and ${br_standard}")
says(embed/cli/options.txt "zstd, ${zstd_lowest} to ${zstd_highest}, and ${zstd_standard}")

file(GLOB fuzzers "${SOURCE_DIR}/tests/fuzz/*_fuzzer.cpp")
list(LENGTH fuzzers count)
set(words zero one two three four five six seven eight nine ten eleven twelve)
list(GET words ${count} word)
says(docs/reliability.md "${word} libFuzzer targets")

if(faults)
  message(FATAL_ERROR "the documents and the sources differ:${faults}")
endif()
