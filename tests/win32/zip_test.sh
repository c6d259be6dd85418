#!/usr/bin/env bash
# The Windows zip as a user gets it: packs it with the build's own CPack configuration,
# unpacks it into a folder named in Chinese, checks what is in it, then starts the
# unpacked program under Wine from another folder and proves that it reads the catalogue
# it came with. The executable in the zip is the one CPack stripped again, so the PE
# check reads that one too.
# Usage: zip_test.sh <cmake> <cpack> <build>/CPackConfig.cmake <zip name without .zip>
#                    <display version> <source dir> [<PE check command, given the exe last>...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x11lib.sh"
. "$here/../../cmake/wine-lib.sh"

cmake=$1 cpack=$2 config=$3 name=$4 display_version=$5 source=$6
pe_check=("${@:7}")

"$cpack" -G ZIP --config "$config" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    fail "cpack could not make the zip: $(cat "$work/cpack.log")"
zips=$(cd "$work/packages" && ls -- *.zip 2>/dev/null || true)
[ "$zips" = "$name.zip" ] || fail "cpack made '$zips', not $name.zip"

unpacked="$work/下载 文件"
mkdir "$unpacked"
(cd "$unpacked" && "$cmake" -E tar xf "$work/packages/$name.zip") || fail "$name.zip does not unpack"
top=$(cd "$unpacked" && ls -A)
[ "$top" = "$name" ] || fail "the zip unpacks to '$(echo "$top" | tr '\n' ' ')', not the one folder $name"
app="$unpacked/$name"

# Exactly these files, so that nothing is missing and no stray DLL or build file rides along:
# each document as Markdown and as HTML, the recipes in whichever languages the tree has them.
# The structures' .srs files and the constants' .sru files are the repository's.
docs=$(printf '%s\n' catalogue.md guide.en.md guide.zh-CN.md structures.md constants.md
       cd "$source/docs" && ls recipes.*.md 2>/dev/null || true)
expected=$( (printf '%s\n' 32bitapi.txt LICENSE.txt NOTICE.txt README.txt quorvel.exe
             printf 'docs/%s\n' $docs
             printf 'docs/%s\n' $docs | sed 's/\.md$/.html/'
             cd "$source" && ls docs/structures/*.srs docs/constants/*.sru) | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
found=$(cd "$app" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$found" = "$expected" ] || fail "the folder holds '$found', not '$expected'"
python3 "$here/../packaging/link_check.py" "$app" || fail "a document in the zip links to something it does not carry"

cmp -s "$app/32bitapi.txt" "$source/32bitapi.txt" || fail "32bitapi.txt differs from the repository's"
for doc in $docs; do
    ! grep -qv $'\r$' "$app/docs/$doc" || fail "docs/$doc has a line without CR LF"
    sed 's/\r$//' "$app/docs/$doc" | cmp -s - "$source/docs/$doc" || fail "docs/$doc differs from the repository's"
    # The HTML page beside it: its language and UTF-8 declared, and its tables rendered.
    page=$app/docs/${doc%.md}.html
    lang=en
    [[ "$doc" != *.zh-CN.md ]] || lang=zh-CN
    grep -q "^<html lang=\"$lang\">"$'\r$' "$page" || fail "docs/${doc%.md}.html does not declare lang=\"$lang\""
    grep -q '^<meta charset="utf-8">'$'\r$' "$page" || fail "docs/${doc%.md}.html does not declare UTF-8"
    iconv -f UTF-8 -t UTF-8 "$page" >/dev/null 2>&1 || fail "docs/${doc%.md}.html is not UTF-8"
    if grep -q '^|.*|$' "$source/docs/$doc"; then
        grep -q '<table>' "$page" || fail "docs/${doc%.md}.html has none of the tables of docs/$doc"
    fi
    ! grep -q '^|.*|'$'\r$' "$page" || fail "docs/${doc%.md}.html holds a table as Markdown text"
done
for srs in "$source"/docs/structures/*.srs; do
    cmp -s "$app/docs/structures/${srs##*/}" "$srs" || fail "docs/structures/${srs##*/} differs from the repository's"
done
for sru in "$source"/docs/constants/*.sru; do
    cmp -s "$app/docs/constants/${sru##*/}" "$sru" || fail "docs/constants/${sru##*/} differs from the repository's"
done

# The texts a user opens in Notepad: Windows line breaks throughout, the words of the source.
for pair in LICENSE.txt:LICENSE NOTICE.txt:NOTICE README.txt:packaging/README-windows.txt; do
    text=$app/${pair%%:*}
    ! grep -qv $'\r$' "$text" || fail "${pair%%:*} has a line without CR LF: $(grep -nv $'\r$' "$text" | head -n1)"
    [ "$(tail -c2 "$text" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "${pair%%:*} does not end in CR LF"
    sed "s/@QUORVEL_DISPLAY_VERSION@/$display_version/g; s/\r$//" "$source/${pair#*:}" >"$work/expected.txt"
    sed 's/\r$//' "$text" | cmp -s - "$work/expected.txt" ||
        fail "${pair%%:*} is not ${pair#*:}: $(sed 's/\r$//' "$text" | diff - "$work/expected.txt" | head -n5)"
done
grep -q "^Quorvel For PowerBuilder $display_version"$'\r$' "$app/README.txt" ||
    fail "README.txt does not begin with the name and version $display_version"

if [ ${#pe_check[@]} -gt 0 ]; then
    "${pe_check[@]}" "$app/quorvel.exe" >"$work/pe_check.log" 2>&1 ||
        fail "the unpacked quorvel.exe fails the PE check: $(grep -v '^ok' "$work/pe_check.log")"
fi

# Started from another folder whose catalogue has another GetTickCount64 line: the program
# must take the one beside itself.
mkdir "$work/elsewhere"
printf 'FUNCTION ulong GetTickCount64() LIBRARY "notthisone.dll"\r\n' >"$work/elsewhere/32bitapi.txt"
# The X server first: the first wine process binds the prefix to it.
start_xvfb
wine_enter_prefix "$work/prefix" "$app/quorvel.exe"
trap 'wine_leave_prefix; cleanup' EXIT
run_unpacked() { cd "$work/elsewhere" && wine_run "$app/quorvel.exe"; }
expect_program_reads run_unpacked "$app/32bitapi.txt"
echo "PASS: $name.zip unpacks to one folder with the program, its catalogue and texts in CR LF," \
    "and the program reads the catalogue beside it"
