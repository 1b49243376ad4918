#!/bin/sh
# What a table costs in flash beyond its files' bytes, a file, on a Cortex-M3: N files of one
# byte each with paths of LENGTH bytes, as vortell-embed writes the table's arrays into an object
# and its code into C, compiled at -Os; with no column, with ETags, short ETags and media types.
#   bench/table_flash.sh <vortell-embed> [N [LENGTH]]    (needs arm-none-eabi-gcc; 1000 18)
set -eu
embed=$1
n=${2:-1000}
length=${3:-18}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir one many
i=0
while [ $i -lt "$n" ]; do
    name=$(printf "%0${length}d" "$i")
    printf x >"many/$name"
    [ $i -ne 0 ] || printf x >"one/$name"
    i=$((i + 1))
done
cc="arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -Os -ffunction-sections -fdata-sections"
echo 'const int p = 0; const int *const q = &p;' >probe.c
$cc -c probe.c -o probe.o
# The bytes of the table's own arrays, in its object and in its C, the files' bytes left out.
own() {  # own FOLDER OPTION...
    folder=$1
    shift
    "$embed" -t t --base="$folder" --directory="$folder" "$@" --object=t.o --object-like=probe.o \
        --header=t.h -o t.c
    $cc -c t.c -o c.o
    arm-none-eabi-size -A t.o c.o |
        awk '$1 ~ /^\.rodata/ && $1 !~ /^\.rodata\.vortell_t_[0-9]+$/ { s += $2 } END { print s }'
}
for options in "" --etags "--etags --short-etags" --media-types; do
    # shellcheck disable=SC2086
    one=$(own one $options)
    # shellcheck disable=SC2086
    many=$(own many $options)
    code=$(arm-none-eabi-size -A c.o | awk '$1 ~ /^\.text/ { s += $2 } END { print s }')
    echo "${options:-no column}: $(((many - one) / (n - 1))) bytes a file, code $code bytes"
done
