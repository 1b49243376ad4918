#!/bin/sh
# Links the Mach-O object that vortell-embed writes for Apple's Clang, as the toolchain's own
# compile of a probe says it must be, into a library of the target with lld, since no macOS runs
# here, and reads it back: each file's bytes stand where the library's symbol for it says, the
# object says of itself what the probe says, -dead_strip drops the arrays nothing uses, and an
# object for one machine does not link for the other.
#   sh macho_objects.sh <vortell-embed> <clang> <ld64.lld> <llvm-readobj> <machine> <target>
set -eu
embed=$1 clang=$2 lld=$3 readobj=$4 machine=$5 target=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -p tree/deep stub
printf 'hello' >tree/a.txt
head -c 70000 /dev/urandom >tree/deep/b.bin
: >tree/empty
printf 'logo\ttree/a.txt\n' >list
# What a table's source takes from <string.h>, where no macOS SDK is at hand.
cat >stub/string.h <<'END'
#include <stddef.h>
size_t strlen(const char *s);
int strncmp(const char *a, const char *b, size_t n);
int memcmp(const void *a, const void *b, size_t n);
void *memcpy(void *to, const void *from, size_t n);
void *memset(void *to, int c, size_t n);
END
compile() { "$clang" --target="$target" -nostdlibinc -isystem stub -Wall -Werror "$@"; }
link() { arch=$1; shift; "$lld" -arch "$arch" -platform_version macos 11.0 11.0 -dylib -undefined dynamic_lookup -fatal_warnings "$@"; }
echo 'const int probe = 0;' >probe.c
compile -c probe.c -o probe.o
"$embed" -t t --base=tree --directory=tree --list=list --align=16 --nul --object=t.o \
    --object-like=probe.o --header=t.h -o t.c
compile -c t.c -o table.o
link "$machine" -o t.dylib table.o t.o

# What the probe says of itself, the object says too.
said() { "$readobj" --file-headers "$1" | grep -E 'CpuType|CpuSubType'; "$readobj" --macho-version-min "$1" | grep -E 'Platform|Version'; }
[ "$(said probe.o)" = "$(said t.o)" ] || { echo "the object says of itself what the probe does not"; said probe.o; said t.o; exit 1; }

# Each file's bytes where its symbol stands: the address, less the address of its section, in
# the file from that section's offset. The table gives each its array in the order of the paths.
sections=$("$readobj" --sections t.dylib | awk '
    /Name:/ { name = $2 } /Segment:/ { segment = $2 } /Address:/ { address = $2 }
    /Offset:/ { if (name == "__const" && segment == "__TEXT") print address, $2 }')
symbol_at() { "$readobj" --symbols t.dylib | awk -v want="$1" '
    /Name:/ { name = $2 } /Value:/ { if (name == want) print $2 }'; }
check() {  # symbol, file
    address=$(symbol_at "$1")
    [ -n "$address" ] || { echo "no symbol $1 in the library"; exit 1; }
    offset=$(echo "$sections" | { read -r start at; echo $(( address - start + at )); })
    size=$(wc -c <"$2")
    tail -c +$((offset + 1)) t.dylib | head -c "$size" | cmp -s - "$2" ||
        { echo "the bytes of $2 are not where $1 stands"; exit 1; }
    [ "$(tail -c +$((offset + size + 1)) t.dylib | head -c 1 | od -A n -t u1 | tr -d ' ')" = 0 ] ||
        { echo "$2 has no 0 after it"; exit 1; }
}
check _logo tree/a.txt
check _vortell_t_1 tree/deep/b.bin
check _vortell_t_2 tree/empty
echo good

# With the table unused and hidden, -dead_strip keeps the one array that other code uses.
echo 'extern const unsigned char logo[]; const unsigned char *keep(void) { return logo; }' >keep.c
compile -c keep.c -o keep.o
compile -fvisibility=hidden -c t.c -o hidden.o
"$embed" -t t --base=tree --directory=tree --list=list --object=t.o --object-like=probe.o \
    --visibility=hidden --header=t.h -o t.c
link "$machine" -dead_strip -exported_symbol _keep -o kept.dylib keep.o hidden.o t.o
kept=$("$readobj" --symbols kept.dylib | awk '/Name: _(logo|vortell_t_)/ { print $2 }')
[ "$kept" = _logo ] || { echo "-dead_strip kept: $kept"; exit 1; }
echo dead stripped

other=x86_64
[ "$machine" = x86_64 ] && other=arm64
"$clang" --target="$other-apple-macos11" -nostdlibinc -isystem stub -c t.c -o other.o
if link "$other" -o other.dylib other.o t.o >/dev/null 2>&1; then
    echo "an object for $machine linked into a library for $other"
    exit 1
fi
echo "another machine's object refused"
