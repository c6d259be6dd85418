#!/usr/bin/env bash
# Takes the pictures the README and the AppStream metainfo show, from the real programs: the
# Qt build on a private Xvfb and the 64-bit Windows build under Wine on another, each after
# the same search a user makes (two declarations added to the pad, then "getwindow" typed,
# so the list shows its match with the names that follow it).
# Xvfb keeps its screen in a file (-fbdir); the window's rectangle is cut from it, so no
# screen-capture tool is needed and the pointer never shows.
# Usage: scripts/screenshots.sh [--qt <quorvel>] [--windows <quorvel.exe>] [--out <folder>]
#   defaults: build/release/quorvel, build/windows-x86_64/window/win32/quorvel.exe, docs/
#   A program that is not there is skipped with a note; --qt none or --windows none skips it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
qt=$top/build/release/quorvel
windows=$top/build/windows-x86_64/window/win32/quorvel.exe
out=$top/docs
while [ $# -gt 0 ]; do
    case $1 in
        --qt) qt=$2; shift 2 ;;
        --windows) windows=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        *) echo "usage: $0 [--qt <quorvel>] [--windows <quorvel.exe>] [--out <folder>]" >&2; exit 2 ;;
    esac
done
. "$top/scripts/ensure-packages.sh"
ensure_packages python3 "${QUORVEL_PACKAGES_XVFB[@]}"
[ -f "$windows" ] && ensure_packages "${QUORVEL_PACKAGES_WINE64[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-screenshots.XXXXXX")
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 </dev/null
    xvfb_stop
    rm -rf "$work"
}
trap cleanup EXIT
. "$top/scripts/xvfb.sh"
mkdir -p "$out"

# Cuts the rectangle $2 (x y width height) out of Xvfb's screen file in folder $1 and
# writes it as PNG $3.
cut_png() {
    python3 - "$1/Xvfb_screen0" "$2" "$3" <<'EOF'
import struct, sys, zlib
screen, rect, target = sys.argv[1], [int(v) for v in sys.argv[2].split()], sys.argv[3]
data = open(screen, 'rb').read()
# The XWD header: 25 big-endian words, then the window name, then the colour map.
(header_size, _, _, depth, width, height, _, byte_order, _, _, _, bits_per_pixel,
 bytes_per_line, _, red, green, blue, _, _, colours) = struct.unpack('>20I', data[:80])
if bits_per_pixel != 32 or (red, green, blue) != (0xFF0000, 0xFF00, 0xFF):
    sys.exit(f'{screen}: {bits_per_pixel} bits a pixel with masks {red:x} {green:x} {blue:x}, not 32-bit RGB')
pixels = header_size + 12 * colours
x, y, w, h = rect
x, y = max(x, 0), max(y, 0)
w, h = min(w, width - x), min(h, height - y)
rows = bytearray()
for row in range(y, y + h):
    start = pixels + row * bytes_per_line + 4 * x
    line = data[start:start + 4 * w]
    rows.append(0)
    for i in range(0, len(line), 4):
        b, g, r = (line[i], line[i + 1], line[i + 2]) if byte_order == 0 else (line[i + 3], line[i + 2], line[i + 1])
        rows += bytes((r, g, b))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
with open(target, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b''))
EOF
}

# Drives the window that program "$@" opens as a user does and leaves its picture in $shot.
drive_and_take() {
    "$@" >"$work/app.log" 2>&1 &
    program_pid=$!
    local window= i
    for ((i = 0; i < 300; i++)); do
        window=$(xdotool search --onlyvisible --name '^Quorvel For PowerBuilder$' 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "screenshots: the window of $1 did not appear: $(cat "$work/app.log")" >&2; return 1; }
    xdotool windowfocus --sync "$window"
    xdotool mousemove 0 0
    xdotool type --delay 40 getwindowtextw
    xdotool key alt+a ctrl+a
    xdotool type --delay 40 getwindowrect
    xdotool key alt+a ctrl+a
    xdotool type --delay 40 getwindow
    # Until the last key is drawn and the caret has blinked back on.
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # Wine draws its own frame around the client area, with caption buttons from a font it
    # lacks here: the picture is the client area, as on the Qt side, centred at the bottom.
    local border=$(((WIDTH - client_width) / 2))
    if [ "$border" -gt 0 ]; then
        X=$((X + border)) Y=$((Y + HEIGHT - border - client_height))
        WIDTH=$client_width HEIGHT=$client_height
    fi
    cut_png "$work/fb" "$X $Y $WIDTH $HEIGHT" "$shot"
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    echo "screenshots: $shot (${WIDTH}x$HEIGHT)"
}

# The client area at 96 DPI, 15 twips a pixel, as the form gives it.
client_width=$(($(sed -n 's/.*ClientWidth = \([0-9]*\);.*/\1/p' "$top/window/form.h") / 15))
client_height=$(($(sed -n 's/.*ClientHeight = \([0-9]*\);.*/\1/p' "$top/window/form.h") / 15))

if [ "$qt" != none ] && [ -x "$qt" ]; then
    mkdir -p "$work/fb"
    xvfb_start "$work" 1024x768x24 -dpi 96 -fbdir "$work/fb"
    shot=$out/screenshot.png
    QT_QPA_PLATFORM=xcb drive_and_take "$qt"
    xvfb_stop
elif [ "$qt" != none ]; then
    echo "screenshots: no Qt program at $qt; its picture is left as it is" >&2
fi

if [ "$windows" != none ] && [ -f "$windows" ]; then
    . "$top/cmake/wine-lib.sh"
    rm -rf "$work/fb" && mkdir -p "$work/fb"
    xvfb_start "$work" 1024x768x24 -dpi 96 -fbdir "$work/fb"
    wine_enter_prefix "$work/prefix"
    shot=$out/screenshot-windows.png
    drive_and_take wine_run "$windows"
    wine_leave_prefix
    unset WINEPREFIX
    xvfb_stop
elif [ "$windows" != none ]; then
    echo "screenshots: no Windows program at $windows; its picture is left as it is" >&2
fi
