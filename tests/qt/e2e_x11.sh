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

# Find by the first letters, add, find another, add, copy.
xdotool type --delay 20 'sle'
xdotool key alt+a
xdotool key ctrl+a BackSpace
xdotool type --delay 20 'BEE'
xdotool key alt+a alt+c
expect_clipboard "$(line_of 4 "$fixture")$CRLF$CRLF$(line_of 2 "$fixture")" "two declarations added"

# Tab twice reaches the pad; Tab there goes on to Add instead of typing a tab.
xdotool key Tab Tab
xdotool type --delay 20 'x'
xdotool key Tab space
xdotool key alt+c
expect_clipboard "$(line_of 4 "$fixture")$CRLF$CRLF$(line_of 2 "$fixture")x$CRLF$CRLF$(line_of 2 "$fixture")" \
    "typed into the pad, then Tab and Add"

# Clear, then Copy hands over the empty pad.
xdotool key alt+l alt+c
expect_clipboard "" "cleared pad"
echo "PASS: the program found, added, cleared and copied as a user drives it"
