#!/bin/sh
# Links the ELF object that vortell-embed writes for a cross toolchain, as that toolchain's own
# compile of a probe says it must be, into a program of the target, and runs it under qemu: the
# program finds every file of a table with its bytes (walks_table.c). An object written for this
# machine's compiler instead must not link there: its header is another machine's.
#   sh cross_objects.sh <vortell-embed> <checks folder> <target triple> <qemu>
set -eu
embed=$1 checks=$2 triple=$3 qemu=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p tree/deep
printf 'hello' >tree/a.txt
head -c 70000 /dev/urandom >tree/deep/b.bin
: >tree/empty
echo 'const int probe = 0;' >probe.c
"$triple-gcc" -c probe.c -o probe.o
"$embed" -t t --base=tree --directory=tree --align=16 --nul --object=t.o --object-like=probe.o \
    --visibility=hidden --header=t.h -o t.c
"$triple-gcc" -static -I. -DBASE='"tree"' -o check "$checks/walks_table.c" t.c t.o
"$qemu" ./check | tail -n 1
# More than any program of the target is sure to link is refused before it is read.
truncate -s 1100M big
"$embed" -n big --object=big.o --object-like=probe.o -o big.c big 2>&1 || :
rm -f big
cc -c probe.c -o host.o
"$embed" -t t --base=tree --directory=tree --object=t.o --object-like=host.o --header=t.h -o t.c
if "$triple-gcc" -static -I. -DBASE='"tree"' -o check "$checks/walks_table.c" t.c t.o \
    >/dev/null 2>&1; then
    echo "an object for this machine linked into a program for $triple"
    exit 1
fi
echo "another machine's object refused"
