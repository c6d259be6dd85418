# Sourced by the tests that drive the real program in a real X server: a private Xvfb
# on a display it picks itself, the program under it, and bounded polling throughout.
# Every process started here is ended when the test exits.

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
wait_for() { wait_for_tenths 100 "$@"; }

# Polls a command for up to $1 tenths of a second.
wait_for_tenths() {
    local i tenths=$1
    shift
    for ((i = 0; i < tenths; i++)); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

. "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"

start_xvfb() {
    xvfb_start "$work" 1024x768x24 || fail "no X server"
    pids+=("$xvfb_pid")
}

# Starts the program and gives its window the keyboard focus.
start_program() {
    "$1" >"$work/app.log" 2>&1 &
    pids+=($!)
    # Only a window that is mapped can take the focus: Wine names its X window before.
    find_window() {
        window=$(xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$' 2>/dev/null | head -n1) && [ -n "$window" ]
    }
    # A first start in a fresh Wine prefix on a busy machine may take seconds.
    wait_for_tenths 300 find_window || fail "the window did not appear: $(cat "$work/app.log"; ps -o pid,stat,etime,args -C wine,wine64,wineserver,quorvel.exe 2>&1)"
    xdotool windowfocus --sync "$window"
}

# Closes the window start_program found as a user does, through the window manager's
# message, and fails unless the program then ends with status 0: the sanitizer build
# reports a leak at exit as status 1.
close_program() {
    local pid=${pids[-1]} status=0
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$window" || fail "could not ask the window to close"
    ended() { ! kill -0 "$pid" 2>/dev/null; }
    wait_for ended || fail "the program did not end when its window was closed"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $(tail -n 20 "$work/app.log")"
}

# Waits until the clipboard holds exactly $1; $2 names the step for the message.
expect_clipboard() {
    printf '%s' "$1" >"$work/expected"
    clipboard_is() { xclip -o -selection clipboard >"$work/clipboard" 2>/dev/null && cmp -s "$work/clipboard" "$work/expected"; }
    wait_for clipboard_is || fail "$2: the clipboard holds '$(cat -A "$work/clipboard" 2>/dev/null)', not '$(cat -A "$work/expected")'"
}

# Line $1 of file $2, without its line break.
line_of() { sed -n "${1}p" "$2" | tr -d '\r\n'; }

CRLF=$'\r\n'

# Starts program $1 and proves by typing, Add and Copy that it reads catalogue $2: the
# line of GetTickCount64 must reach the clipboard.
expect_program_reads() {
    local number
    number=$(grep -n -m1 ' GetTickCount64(' "$2" | cut -d: -f1)
    [ -n "$number" ] || fail "$2 has no GetTickCount64"
    start_program "$1"
    xdotool type --delay 20 'gettickcount6'
    xdotool key alt+a alt+c
    expect_clipboard "$(line_of "$number" "$2")" "$1 reading $2"
}

# What a user does first in both end-to-end runs, from the find box of a fresh window:
# find by the first letters, Add, find another, Add, Copy; then Tab twice to the pad,
# type, and Tab on to Add and press it. $1 is the catalogue, $2 the line break the
# clipboard shows.
drive_find_add_and_tab() {
    local fixture=$1 eol=$2
    xdotool type --delay 20 'sle'
    xdotool key alt+a
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 'BEE'
    xdotool key alt+a alt+c
    expect_clipboard "$(line_of 4 "$fixture")$eol$eol$(line_of 2 "$fixture")" "two declarations added"

    # Tab twice reaches the pad; Tab there goes on to Add instead of typing a tab.
    xdotool key Tab Tab
    xdotool type --delay 20 'x'
    xdotool key Tab space
    xdotool key alt+c
    expect_clipboard "$(line_of 4 "$fixture")$eol$eol$(line_of 2 "$fixture")x$eol$eol$(line_of 2 "$fixture")" \
        "typed into the pad, then Tab and Add"
}
