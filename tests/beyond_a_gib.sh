#!/bin/sh
# A file of 3 GiB in a table, on x86-64 where the object's large sections lie beyond the reach of
# the code's own addressing: linked into a program that finds it and reads its first and last
# bytes. The file is sparse, so only the object and the program take the disk.
#   sh beyond_a_gib.sh <vortell-embed> <scratch folder>
set -eu
embed=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"
free=$(df -Pk . | awk 'NR == 2 { print int($4 / 1048576) }')
if [ "$free" -lt 8 ]; then
    echo "SKIPPED: the object and the program of a 3 GiB file need 8 GiB on the disk, and $free GiB are free"
    exit 77
fi
size=$((3 * 1024 * 1024 * 1024))
truncate -s "$size" big.bin
printf 'FIRST' | dd of=big.bin conv=notrunc status=none
printf 'LAST!' | dd of=big.bin bs=1 seek=$((size - 5)) conv=notrunc status=none
echo 'const int probe = 0;' >probe.c
cc -c probe.c -o probe.o
"$embed" -t t --object=t.o --object-like=probe.o --header=t.h -o t.c big.bin
cat >check.c <<'END'
#include <stdio.h>
#include <string.h>
#include "t.h"
int main(void)
{
    const struct vortell_file *big = t_find("big.bin");
    if (big == NULL || big->size != 3221225472u)
        return puts("the file is not there at its size"), 1;
    if (memcmp(big->data, "FIRST", 5) != 0 || memcmp(big->data + big->size - 5, "LAST!", 5) != 0)
        return puts("its first or last bytes are not its own"), 1;
    return puts("good"), 0;
}
END
cc -O2 -I. -o check check.c t.c t.o
./check
