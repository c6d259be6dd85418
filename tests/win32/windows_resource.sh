#!/usr/bin/env bash
# Compiles the Windows resource script with the mingw-w64 resource compiler, then reads
# the compiled resource back and checks its version record, language and icon.
# Usage: windows_resource.sh <quorvel.rc>
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

windres=i686-w64-mingw32-windres
# The script needs no headers, so the host's C preprocessor serves.
"$windres" --preprocessor=cpp -i "$1" -O res -o "$work/quorvel.res" || fail "windres could not compile $1"
"$windres" -i "$work/quorvel.res" -O rc -o "$work/decompiled.rc" || fail "windres could not read the result"

expect() {
    grep -qF -- "$1" "$work/decompiled.rc" || { cat "$work/decompiled.rc" >&2; fail "the compiled resource lacks: $1"; }
}
expect 'FILEVERSION 1, 0, 0, 0'
expect 'PRODUCTVERSION 1, 0, 0, 0'
expect 'BLOCK "080404B0"'
expect 'VALUE "FileVersion", "1.00"'
expect 'VALUE "ProductVersion", "1.00"'
expect 'VALUE "Translation", 0x804, 1200'
expect '/* Has 2 elements.  */'
# Every resource is Chinese (PRC): windres writes a LANGUAGE line wherever it changes.
[ "$(grep -c '^LANGUAGE' "$work/decompiled.rc")" = 1 ] && expect 'LANGUAGE 4, 2' ||
    fail "not every resource is in language 0x0804"
echo "PASS: version 1.0.0.0 shown as 1.00, language 0x0804, two icon pictures"
