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
echo "PASS: the program found, added, cleared and copied as a user drives it, and kept up with fast typing"
