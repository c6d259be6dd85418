#!/usr/bin/env bash
# The program unpacked into a folder whose name is GBK bytes (not valid UTF-8), started
# from another folder that holds a different catalogue: it must read its own.
# Usage: e2e_gbk_folder.sh <quorvel executable> <catalogue fixture>
set -euo pipefail
. "$(dirname "$0")/../x11lib.sh"

fixture=$2
app=$work/$'\xBA\xAF\xCA\xFD'   # "函数" in GBK
mkdir "$app" "$work/elsewhere"
cp "$1" "$app/quorvel"
cp "$fixture" "$app/32bitapi.txt"
printf 'FUNCTION long SleepNotMine() LIBRARY "x.dll"\r\n' >"$work/elsewhere/32bitapi.txt"

start_xvfb
cd "$work/elsewhere"
start_program "$app/quorvel"
xdotool type --delay 20 'sle'
xdotool key alt+a alt+c
expect_clipboard "$(line_of 4 "$fixture")" "the catalogue beside the executable in a GBK-named folder"
echo "PASS: the program in a GBK-named folder read its own catalogue"
