#!/usr/bin/env bash
# The real program's accessible tree as a screen reader reaches it: a D-Bus session of
# its own, the AT-SPI bus that session starts on demand, the program on a private Xvfb
# with Qt's accessibility on, and atspi_tree.py reading the tree back, then the tip a
# paste's warning puts up.
# Usage: atspi_tree.sh <quorvel executable> <catalogue fixture> <window/form.h>
set -euo pipefail
if [ -z "${QUORVEL_ATSPI_SESSION:-}" ]; then
    # Every D-Bus service the session starts ends with it.
    QUORVEL_ATSPI_SESSION=1 exec dbus-run-session -- bash "$0" "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
fi
. "$(dirname "$0")/../x11lib.sh"

start_xvfb
mkdir "$work/app"
cp "$1" "$work/app/quorvel"
cp "$2" "$work/app/32bitapi.txt"
# Qt offers its tree only when asked, or when a desktop has said a reader runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$work/app/quorvel"
/usr/bin/python3 "$(dirname "$0")/atspi_tree.py" "$3" "${pids[-1]}"
# A paste's warning comes in a tip, which takes no key; a screen reader hears it as a tool tip.
printf 'a\342\200\250b' | xclip -selection clipboard
xdotool windowfocus --sync "$window" key Tab Tab ctrl+v
/usr/bin/python3 "$(dirname "$0")/atspi_tree.py" --tip "U+FFFD" "${pids[-1]}"
# A program that a screen reader has read, and so has spoken D-Bus, still ends cleanly.
close_program
