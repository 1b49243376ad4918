# Calls vortell_add_initializer with ARGS (words separated by spaces); the caller checks that the
# call stopped with the expected error.
#   cmake -DSOURCE_DIR=<vortell source> -DARGS=<arguments> -P bad_arguments.cmake
include("${SOURCE_DIR}/cmake/vortell_add_initializer.cmake")
string(REPLACE " " ";" arguments "${ARGS}")
vortell_add_initializer(${arguments})
message("vortell_add_initializer accepted: ${ARGS}")
