#!/usr/bin/env bash
# Installs into a temporary prefix, checks the layout, and starts the installed program
# through its bin/ link: it must find the catalogue beside the real executable.
# Usage: install_test.sh <build dir>
set -euo pipefail
. "$(dirname "$0")/../x11lib.sh"

prefix="$work/prefix"
cmake --install "$1" --prefix "$prefix" >"$work/install.log" || fail "install failed: $(cat "$work/install.log")"

for f in lib/quorvel/quorvel lib/quorvel/32bitapi.txt share/applications/org.quorvel.Quorvel.desktop \
         share/metainfo/org.quorvel.Quorvel.metainfo.xml share/icons/hicolor/16x16/apps/quorvel.png \
         share/icons/hicolor/32x32/apps/quorvel.png share/icons/hicolor/48x48/apps/quorvel.png; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for f in guide.en.md guide.zh-CN.md recipes.en.md recipes.zh-CN.md catalogue.md structures.md constants.md; do
    [ -f "$prefix/share/doc/quorvel/$f" ] || fail "share/doc/quorvel/$f is not installed"
done
python3 "$(dirname "$0")/link_check.py" "$prefix" || fail "a shipped document links to something not installed"
[ -L "$prefix/bin/quorvel" ] || fail "bin/quorvel is not a symbolic link"
[ "$(readlink -f "$prefix/bin/quorvel")" = "$(readlink -f "$prefix/lib/quorvel/quorvel")" ] ||
    fail "bin/quorvel does not lead to lib/quorvel/quorvel"

catalogue="$prefix/lib/quorvel/32bitapi.txt"

start_xvfb
expect_program_reads "$prefix/bin/quorvel" "$catalogue"
echo "PASS: installed, started through bin/quorvel, and read its catalogue"
