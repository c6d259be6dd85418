#!/usr/bin/env bash
# Pastes from X clipboard owners that keep a paste waiting: one that never answers and one
# that sends its text in endless pieces. Each paste gives up within its bound and says so
# in a tip, which takes no key: what is typed behind the paste goes into the box. Prints how long each paste took. The context
# menus open at once whatever the owner does, and a paste of many lines sent in pieces,
# by Ctrl+V or by the pad menu's Paste, arrives whole.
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

# The program's windows other than its main one: a menu, a tip, or a message box.
others() { xdotool search --onlyvisible --classname quorvel 2>/dev/null | grep -vx "$window" || true; }
boxes() { xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$' 2>/dev/null | grep -vx "$window" || true; }
# A tip, which names what it says, and no message box.
warned() {
    local w
    [ -z "$(boxes)" ] || fail "a paste opened a message box, which takes the keys typed behind it"
    for w in $(others); do
        xdotool getwindowname "$w" 2>/dev/null | grep -q "$1" && return 0
    done
    return 1
}
# A click puts the tip away.
dismiss_tip() {
    local w
    for w in $(others); do xdotool mousemove --window "$w" 3 3 click 1; done
    no_other() { [ -z "$(others)" ]; }
    wait_for no_other || fail "the tip did not go at a click"
}
timed_out='秒内没有交出文本'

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
    # Typed right behind the paste: the keys wait for it, and none is taken by its warning.
    xdotool key ctrl+v type --delay 20 'ab'
    wait_for warned "$timed_out" || fail "a paste into the $control from the $mode owner said nothing within 10 s"
    end=$(date +%s%N)
    echo "paste into the $control from the $mode owner: warned after $(((end - start) / 1000000)) ms"
    dismiss_tip
    # With no window manager, the X focus does not go back to the window by itself.
    xdotool windowfocus --sync "$window"
    kill "$owner_pid"
    wait "$owner_pid" 2>/dev/null || true
}

paste_from silent "" "find box"
paste_from silent "Tab Tab" "pad"
paste_from endless "" "pad"
# The keys typed behind the two pastes into the pad are in it.
xdotool key alt+c
expect_clipboard "abab" "typed behind the pastes that gave up, and Copy"

# A right-click asks nothing of the owner: each menu opens, and Esc closes it, at once.
"$owner" silent >"$work/menu-owner.out" &
owner_pid=$!
pids+=("$owner_pid")
wait_for grep -q ready "$work/menu-owner.out" || fail "the silent owner did not take the clipboard"
for at in "find box:120:40" "pad:120:220"; do
    IFS=: read -r control x y <<<"$at"
    start=$(date +%s%N)
    xdotool mousemove --window "$window" "$x" "$y" click 3
    menu_open() { [ "$(xdotool search --onlyvisible --classname quorvel 2>/dev/null | wc -l)" -ge 2 ]; }
    wait_for_tenths 30 menu_open || fail "the $control's menu did not open within 3 s of a right-click, with an owner that never answers"
    end=$(date +%s%N)
    echo "the $control's menu, with an owner that never answers: open after $(((end - start) / 1000000)) ms"
    xdotool key Escape
    xdotool windowfocus --sync "$window"
done
kill "$owner_pid"
wait "$owner_pid" 2>/dev/null || true

# Many lines in pieces: the pad takes every one, by Ctrl+V and by its menu's Paste, and
# Copy gives them back with CR LF.
for how in "ctrl+v" "menu"; do
    "$owner" pieces >"$work/pieces-$how.out" &
    owner_pid=$!
    pids+=("$owner_pid")
    wait_for grep -q ready "$work/pieces-$how.out" || fail "the pieces owner did not take the clipboard"
    xdotool mousemove --window "$window" 120 220 click 1
    xdotool key alt+l
    if [ "$how" = ctrl+v ]; then
        xdotool key ctrl+v
    else
        xdotool key Menu
        sleep 0.3
        xdotool key p
    fi
    # Copy a second later: pressed at once, behind the paste, it has met the paste giving
    # up on this owner, which an outside read answered in 0.1 s just before.
    sleep 1
    xdotool key alt+c
    lines_copied() { xclip -o -selection clipboard 2>/dev/null | grep -c $'\r$' >"$work/count"; [ "$(cat "$work/count")" = 100000 ]; }
    wait_for lines_copied || fail "a paste by $how of 100 000 lines in pieces left $(cat "$work/count") lines in the pad"
    [ -z "$(others)" ] || fail "a paste by $how of 100 000 lines said something, though nothing was cut"
    echo "a paste by $how of 100 000 lines sent in pieces: all of them in the pad"
    kill "$owner_pid" 2>/dev/null || true
    wait "$owner_pid" 2>/dev/null || true
done
xdotool key alt+l

# The pad menu's Paste waits for an owner that answers after 2 s no longer than the bound.
"$owner" slow >"$work/slow.out" &
owner_pid=$!
pids+=("$owner_pid")
wait_for grep -q ready "$work/slow.out" || fail "the slow owner did not take the clipboard"
xdotool mousemove --window "$window" 120 220 click 1
start=$(date +%s%N)
xdotool key Menu
sleep 0.3
xdotool key p
wait_for warned "$timed_out" || fail "the pad menu's Paste from an owner answering after 2 s said nothing"
end=$(date +%s%N)
took=$(((end - start) / 1000000))
echo "the pad menu's Paste from an owner answering after 2 s: warned after $took ms"
[ "$took" -lt 1900 ] || fail "the pad menu's Paste waited $took ms, past its bound"
dismiss_tip
xdotool windowfocus --sync "$window"
kill "$owner_pid" 2>/dev/null || true
wait "$owner_pid" 2>/dev/null || true

# The window answers, with the focus back in the pad, which the pastes left empty.
xdotool type --delay 20 'typed'
xdotool key alt+c
expect_clipboard "typed" "typed into the pad after the pastes, and Copy"
echo "PASS: each paste from an owner that kept it waiting gave up within its bound and said so"
