#!/usr/bin/env bash
# Drives the real program under Wine in a real X server by keyboard and reads the
# clipboard back through X. Wine hands the clipboard's CR LF to X as LF, so this run
# compares LF; the window test in the process reads CR LF with GetClipboardData.
# The program lies in a folder named in Chinese and is started from another folder
# with a catalogue of its own: it must read the one beside the executable.
# Usage: e2e_wine.sh <quorvel.exe> <catalogue fixture>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../x11lib.sh"
. "$here/../../cmake/wine-lib.sh"

fixture=$2
app="$work/程序 文件夹"
mkdir "$app" "$work/elsewhere"
cp "$1" "$app/quorvel.exe"
cp "$fixture" "$app/32bitapi.txt"
printf 'FUNCTION long SleepNotMine() LIBRARY "x.dll"\r\n' >"$work/elsewhere/32bitapi.txt"

# The X server first: the first wine process binds the prefix to it.
start_xvfb
wine_enter_prefix "$work/prefix" "$app/quorvel.exe"
trap 'wine_leave_prefix; cleanup' EXIT
run_quorvel() { cd "$work/elsewhere" && wine_run "$app/quorvel.exe"; }
start_program run_quorvel

drive_find_add_and_tab "$fixture" $'\n'

# Esc in the pad closes nothing; Clear, then Copy hands over the empty pad.
xdotool key shift+Tab Escape
xdotool key alt+l alt+c
expect_clipboard "" "cleared pad"
xdotool search --name '^Quorvel For PowerBuilder$' >/dev/null || fail "the window closed"

# Keys typed into the pad faster than it keeps up wait behind it, the Left arrow and
# Backspace among them; once it has caught up, the pad holds what they type one at a time.
word=$(head -c 1500 /dev/zero | tr '\0' w)
xdotool type --delay 0 "$word"
xdotool key --delay 0 Left BackSpace
xdotool type --delay 0 'ab cd'
xdotool key alt+c
expect_clipboard "${word:2}ab cdw" "keys typed fast into the pad"
echo "PASS: the program found, added, cleared, copied and took fast typing as a user drives it"
