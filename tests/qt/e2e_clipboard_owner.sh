#!/usr/bin/env bash
# Pastes from X clipboard owners that keep a paste waiting: one that never answers and one
# that sends its text in endless pieces. Each paste gives up within its bound and says so,
# and the window then answers the keyboard. Prints how long each paste took.
# Usage: e2e_clipboard_owner.sh <quorvel executable> <catalogue fixture> <clipboard owner>
set -euo pipefail
. "$(dirname "$0")/../x11lib.sh"

fixture=$2
owner=$3
start_xvfb
mkdir "$work/app"
cp "$1" "$work/app/quorvel"
cp "$fixture" "$work/app/32bitapi.txt"
start_program "$work/app/quorvel"

windows() { xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$' 2>/dev/null | wc -l; }
warned() { [ "$(windows)" -ge 2 ]; }
closed() { [ "$(windows)" -eq 1 ]; }

# mode, what to press first to reach the control, and the control's name for the messages
paste_from() {
    local mode=$1 reach=$2 control=$3 start end
    "$owner" "$mode" >"$work/owner.out" &
    local owner_pid=$!
    pids+=("$owner_pid")
    owns() { grep -q ready "$work/owner.out"; }
    wait_for owns || fail "the $mode owner did not take the clipboard"
    [ -z "$reach" ] || xdotool key $reach
    start=$(date +%s%N)
    xdotool key ctrl+v
    wait_for warned || fail "a paste into the $control from the $mode owner said nothing within 10 s"
    end=$(date +%s%N)
    echo "paste into the $control from the $mode owner: warned after $(((end - start) / 1000000)) ms"
    xdotool key Return
    wait_for closed || fail "the warning after the paste into the $control did not close"
    # With no window manager, the X focus does not go back to the window by itself.
    xdotool windowfocus --sync "$window"
    kill "$owner_pid"
    wait "$owner_pid" 2>/dev/null || true
}

paste_from silent "" "find box"
paste_from silent "Tab Tab" "pad"
paste_from endless "" "pad"

# The window answers, with the focus back in the pad, which the pastes left empty.
xdotool type --delay 20 'typed'
xdotool key alt+c
expect_clipboard "typed" "typed into the pad after the pastes, and Copy"
echo "PASS: each paste from an owner that kept it waiting gave up within its bound and said so"
