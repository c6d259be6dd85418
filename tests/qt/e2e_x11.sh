#!/usr/bin/env bash
# Drives the real program in a real X server by keyboard and reads the clipboard back.
# Usage: e2e_x11.sh <quorvel executable> <catalogue fixture>
set -euo pipefail
. "$(dirname "$0")/../x11lib.sh"

fixture=$2
start_xvfb
mkdir "$work/app"
cp "$1" "$work/app/quorvel"
cp "$fixture" "$work/app/32bitapi.txt"
start_program "$work/app/quorvel"

drive_find_add_and_tab "$fixture" "$CRLF"

# Clear, then Copy hands over the empty pad.
xdotool key alt+l alt+c
expect_clipboard "" "cleared pad"
# Back in the pad, a word of 400 letters typed as fast as the X server takes it: the keys
# queue up behind the window, and the pad holds all of them, in order.
word=$(printf 'abcdefghij%.0s' $(seq 40))
xdotool key shift+Tab
xdotool type --delay 0 "$word"
xdotool key alt+c
expect_clipboard "$word" "a word typed fast into the pad"
# Made as large as an X client can ask, with no window manager to hold it to its maximum,
# the window goes back within the screen of 1024 by 768, and still answers.
xdotool windowsize "$window" 32767 32767
within_screen() {
    local geometry
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
    [ "${geometry%x*}" -le 1024 ] && [ "${geometry#*x}" -le 768 ]
}
wait_for within_screen || fail "the window stays at $(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')"
xdotool key alt+l alt+c
expect_clipboard "" "Clear and Copy after the window was enlarged"
echo "PASS: the program found, added, cleared and copied as a user drives it, kept up with fast typing, and stayed within the screen"
