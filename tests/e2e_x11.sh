#!/usr/bin/env bash
# Drives the real program in a real X server by keyboard and reads the clipboard back.
# Usage: e2e_x11.sh <quorvel executable> <catalogue fixture>
set -euo pipefail

program=$1
fixture=$2
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a command for up to 10 s.
wait_for() {
    local i
    for ((i = 0; i < 100; i++)); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# A free display, chosen by the server itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

mkdir "$work/app"
cp "$program" "$work/app/quorvel"
cp "$fixture" "$work/app/32bitapi.txt"
"$work/app/quorvel" >"$work/app.log" 2>&1 &
pids+=($!)

find_window() { window=$(xdotool search --name '^Quorvel For PowerBuilder$' 2>/dev/null | head -n1) && [ -n "$window" ]; }
wait_for find_window || fail "the window did not appear: $(cat "$work/app.log")"
xdotool windowfocus --sync "$window"

line() { sed -n "${1}p" "$fixture" | tr -d '\r\n'; }
expect_clipboard() {
    printf '%s' "$1" >"$work/expected"
    clipboard_is() { xclip -o -selection clipboard >"$work/clipboard" 2>/dev/null && cmp -s "$work/clipboard" "$work/expected"; }
    wait_for clipboard_is || fail "$2: the clipboard holds '$(cat -A "$work/clipboard" 2>/dev/null)', not '$(cat -A "$work/expected")'"
}
CRLF=$'\r\n'

# Find by the first letters, add, find another, add, copy.
xdotool type --delay 20 'sle'
xdotool key alt+a
xdotool key ctrl+a BackSpace
xdotool type --delay 20 'BEE'
xdotool key alt+a alt+c
expect_clipboard "$(line 4)$CRLF$CRLF$(line 2)" "two declarations added"

# Tab twice reaches the pad; Tab there goes on to Add instead of typing a tab.
xdotool key Tab Tab
xdotool type --delay 20 'x'
xdotool key Tab space
xdotool key alt+c
expect_clipboard "$(line 4)$CRLF$CRLF$(line 2)x$CRLF$CRLF$(line 2)" "typed into the pad, then Tab and Add"

# Clear, then Copy hands over the empty pad.
xdotool key alt+l alt+c
expect_clipboard "" "cleared pad"
echo "PASS: the program found, added, cleared and copied as a user drives it"
