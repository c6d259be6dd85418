#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one program under Wine in a prefix of its
# own, on a private X server unless QUORVEL_WINE_DISPLAY=inherit, at QUORVEL_WINE_DPI dots
# per inch when that is set, and ends every process
# it started. The program's exit code is this script's.
# Usage: wine-run.sh <program.exe> [arguments...]
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/wine-lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-wine-run.XXXXXX")
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    wine_leave_prefix
    wine_stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# The X server comes before the first wine process, which binds the prefix to it.
if [ "${QUORVEL_WINE_DISPLAY:-}" != inherit ]; then
    wine_start_xvfb "$work" || exit 1
fi

wine_enter_prefix "$work/prefix" "$1" || exit 1
# QUORVEL_WINE_DPI: the desktop's DPI for this run, as a user sets it in the display settings.
if [ -n "${QUORVEL_WINE_DPI:-}" ]; then
    wine_set_dpi "$QUORVEL_WINE_DPI" || { echo "wine-run: could not set the DPI to $QUORVEL_WINE_DPI" >&2; exit 1; }
fi
# In the background, so that a signal to this script reaches the trap at once.
wine_run "$@" &
program_pid=$!
wait "$program_pid"
status=$?
program_pid=
exit "$status"
