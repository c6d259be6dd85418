#!/usr/bin/env bash
# The real program started under Wine from a share, \\localhost\share\quorvel.exe, in a
# folder that holds a decoy catalogue. Wine names such an executable
# "UNC\localhost\share\quorvel.exe", without its leading backslashes: a relative path,
# which must count as no answer: the program warns that the system did not say where it
# is, and reads no catalogue, neither the decoy in the current directory nor one under
# that relative path.
# Usage: unc_wine.sh <quorvel.exe> <catalogue fixture>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x11lib.sh"
. "$here/../../cmake/wine-lib.sh"

mkdir "$work/share" "$work/elsewhere"
cp "$1" "$work/share/quorvel.exe"
cp "$2" "$work/share/32bitapi.txt"
# Decoys where the current directory would lead: itself, and the relative path Wine answers.
mkdir -p "$work/elsewhere/UNC/localhost/share"
for decoy in "$work/elsewhere" "$work/elsewhere/UNC/localhost/share"; do
    printf 'FUNCTION long SleepNotMine() LIBRARY "x.dll"\r\n' >"$decoy/32bitapi.txt"
done

start_xvfb
wine_enter_prefix "$work/prefix" "$work/share/quorvel.exe"
trap 'wine_leave_prefix; cleanup' EXIT
# Wine serves \\server\share from the prefix's dosdevices/unc/server/share.
mkdir -p "$WINEPREFIX/dosdevices/unc/localhost"
ln -s "$work/share" "$WINEPREFIX/dosdevices/unc/localhost/share"

run_quorvel() { cd "$work/elsewhere" && wine_run '\\localhost\share\quorvel.exe'; }
start_program run_quorvel

# The warning box stands in front of the window, under the same caption.
boxes() { [ "$(xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for boxes || fail "no warning came up"

# The list is empty: the decoy's name, typed into the find box, adds nothing.
xdotool key Return
wait_for_tenths 50 bash -c '! { [ "$(xdotool search --onlyvisible --name "^Quorvel For PowerBuilder\$" 2>/dev/null | wc -l)" -ge 2 ]; }' ||
    fail "the warning box did not close"
printf 'marker' | xclip -selection clipboard
xdotool windowfocus --sync "$window"
xdotool type --delay 20 'sleepnot'
xdotool key alt+a alt+c
expect_clipboard "" "Add with the decoy's name typed"
echo "PASS: started from a share, the program read no catalogue and said so"
