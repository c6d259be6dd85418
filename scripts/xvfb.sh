# Sourced by every script that needs an X server of its own (tests/x11lib.sh,
# cmake/wine-lib.sh, bench/run.sh): the one way a private Xvfb is started and ended.

# Starts Xvfb with screen $2 (such as 1024x768x24) and any further Xvfb arguments, on a
# display it picks itself, with its log in folder $1; exports DISPLAY and leaves the
# process id in xvfb_pid. Waits up to 10 s for the server.
xvfb_start() {
    local folder=$1 screen=$2 i
    shift 2
    exec 3>"$folder/display"
    Xvfb -displayfd 3 -screen 0 "$screen" "$@" -nolisten tcp >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for ((i = 0; i < 200; i++)); do
        [ -s "$folder/display" ] && break
        sleep 0.05
    done
    [ -s "$folder/display" ] || { echo "Xvfb did not start: $(cat "$folder/xvfb.log")" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$folder/display")"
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
