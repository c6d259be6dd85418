#!/usr/bin/env bash
# The program unpacked into a folder whose name is GBK bytes (not valid UTF-8), started
# from another folder that holds a different catalogue, in each way a user may start it:
# it must read its own catalogue every time.
# Usage: e2e_gbk_folder.sh <quorvel executable> <catalogue fixture>
set -euo pipefail
. "$(dirname "$0")/../x11lib.sh"

fixture=$2
app=$work/$'\xBA\xAF\xCA\xFD'   # "函数" in GBK
mkdir "$app" "$work/elsewhere"
cp "$1" "$app/quorvel"
cp "$fixture" "$app/32bitapi.txt"
printf 'FUNCTION long SleepNotMine() LIBRARY "x.dll"\r\n' >"$work/elsewhere/32bitapi.txt"
loader=$(readelf -l "$1" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
[ -n "$loader" ] || fail "no program interpreter named in $1"

start_xvfb
cd "$work/elsewhere"

directly() { "$app/quorvel"; }
# The kernel then starts the loader, and /proc/self/exe names the loader, not the program.
through_the_loader() { "$loader" "$app/quorvel"; }
for way in directly through_the_loader; do
    start_program "$way"
    xdotool type --delay 20 'sle'
    xdotool key alt+a alt+c
    expect_clipboard "$(line_of 4 "$fixture")" "the catalogue beside the executable in a GBK-named folder, started $way"
    close_program
done

# A catalogue with a warning (a byte-order mark doubled), and stderr a pipe whose reader
# has already gone: the warning written there must not end the program.
{ printf '\xEF\xBB\xBF\xEF\xBB\xBF'; cat "$fixture"; } >"$app/32bitapi.txt"
closed_stderr() {
    /usr/bin/python3 -c 'import os, sys
r, w = os.pipe()
os.close(r)
os.dup2(w, 2)
os.execv(sys.argv[1], sys.argv[1:])' "$app/quorvel"
}
start_program closed_stderr
boxes() { [ "$(xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for boxes || fail "no warning came up with stderr a closed pipe"
# The box is the window that is not the main one, 505 pixels wide.
for id in $(xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$'); do
    xdotool getwindowgeometry "$id" | grep -q 'Geometry: 505x' || box=$id
done
xdotool windowfocus --sync "$box"
xdotool key Return
one_window() { [ "$(xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$' 2>/dev/null | wc -l)" -eq 1 ]; }
wait_for one_window || fail "the warning box did not close"
window=$(xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$' | head -n1)
xdotool windowfocus --sync "$window"
xdotool type --delay 20 'sle'
xdotool key alt+a alt+c
expect_clipboard "$(line_of 4 "$fixture")" "after a warning written to a closed stderr"
close_program
echo "PASS: the program in a GBK-named folder read its own catalogue, started directly and through the loader, and outlived a closed stderr"
