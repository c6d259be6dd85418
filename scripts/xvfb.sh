# Sourced by every script that needs an X server of its own (tests/x11lib.sh,
# cmake/wine-lib.sh, bench/run.sh): the one way a private Xvfb is started and ended.

# The displays the private servers take: far above the ones a desktop, a remote session
# or a login manager uses (:0 onwards), so that a test never lands on a user's screen or
# grabs the number the next desktop session would get.
: "${QUORVEL_XVFB_FIRST:=90}"
: "${QUORVEL_XVFB_COUNT:=900}"

# Starts Xvfb with screen $2 (such as 1024x768x24) and any further Xvfb arguments, on a
# free display among the $QUORVEL_XVFB_COUNT from :$QUORVEL_XVFB_FIRST (never the one in
# $DISPLAY), with its log in folder $1; exports DISPLAY and leaves the process id in
# xvfb_pid. Waits up to 10 s for the server.
xvfb_start() {
    local folder=$1 screen=$2 attempt number i
    shift 2
    local taken=${DISPLAY:-}
    taken=${taken#*:}
    taken=${taken%%.*}
    # Servers started side by side begin at different numbers, so they seldom meet on one.
    number=$((QUORVEL_XVFB_FIRST + (RANDOM + $$) % QUORVEL_XVFB_COUNT))
    for ((attempt = 0; attempt < 60; attempt++)); do
        number=$((QUORVEL_XVFB_FIRST + (number - QUORVEL_XVFB_FIRST + 1) % QUORVEL_XVFB_COUNT))
        [ "$number" = "$taken" ] && continue
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        # Xvfb writes the number to the descriptor once it accepts clients, or exits when
        # another server won the display first.
        exec 3>"$folder/display"
        Xvfb ":$number" -displayfd 3 -screen 0 "$screen" "$@" -nolisten tcp >"$folder/xvfb.log" 2>&1 &
        xvfb_pid=$!
        exec 3>&-
        for ((i = 0; i < 200; i++)); do
            [ -s "$folder/display" ] && break
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.05
        done
        if [ -s "$folder/display" ]; then
            export DISPLAY=":$(head -n1 "$folder/display")"
            return 0
        fi
        if kill -0 "$xvfb_pid" 2>/dev/null; then
            kill "$xvfb_pid" 2>/dev/null
            wait "$xvfb_pid" 2>/dev/null
            xvfb_pid=""
            break
        fi
        # Ended early: another server holds the display (its lock file, or a socket this
        # file system cannot see, as from a container); the next number may be free.
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    done
    echo "Xvfb did not start: $(cat "$folder/xvfb.log" 2>/dev/null)" >&2
    return 1
}

# Ends the Xvfb that xvfb_start started, if it did.
xvfb_stop() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
    return 0
}
