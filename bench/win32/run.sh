#!/usr/bin/env bash
# The Windows build's start-up and memory under Wine, beside its floor, and the size of
# quorvel.exe against its target.
#
#   bench/win32/run.sh                 builds the windows-x86_64 preset, 12 pairs (about 20 s)
#   bench/win32/run.sh --quick         one pair, to prove it still works (a few seconds)
#   bench/win32/run.sh --build-dir D   use the Windows build in D instead of the preset's
#   bench/win32/run.sh --write-doc     a full run, whose figures then replace its tables in
#                                      docs/performance.md, with the date and the machine
#   bench/win32/run.sh --pairs N       N pairs instead of 12: each start varies by some 10 %
#                                      under Wine, so a ratio finer than a few hundredths
#                                      takes a hundred pairs or so
#
# Every start happens in one Wine prefix with one wineserver, from bench/win32/startup_probe.exe
# inside it (see there for what it measures and why from inside). Wine's own start of a process
# is most of each figure; both sides pay it, so the ratio is the figure to read.
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/ensure-packages.sh
ensure_packages "${QUORVEL_PACKAGES_WINDOWS_BUILD[@]}" "${QUORVEL_PACKAGES_WINE64[@]}"

pairs=12
build=""
write_doc=0
arguments=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
        --write-doc) write_doc=1 ;;
        --quick) pairs=1 ;;
        --pairs) pairs=$2; shift ;;
        --build-dir) build=$2; shift ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
    shift
done
# The document takes the figures of a full run only: a smoke run's are no measurement.
# The run itself goes to the terminal as always, and its output to write_doc.py.
if [ "$write_doc" = 1 ]; then
    [ "$pairs" = 1 ] && { echo "--write-doc takes a full run, not --quick" >&2; exit 2; }
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    without=()
    for a in "${arguments[@]}"; do [ "$a" = --write-doc ] || without+=("$a"); done
    bash bench/win32/run.sh "${without[@]}" | tee "$output"
    python3 bench/write_doc.py docs/performance.md bench/win32/run.sh "$output"
    exit
fi
# One pair proves that the benchmark still works; under Wine a single start varies by some
# 10 %, so its ratios are no measurement, and it says so before and after them.
smoke_note() {
    [ "$pairs" = 1 ] || return 0
    echo "-- Smoke run: one pair of start-ups, which varies by some 10 % under Wine. Its ratios are" \
        "not the measurement; bench/win32/run.sh without --quick gives the real figures" \
        "(12 pairs; --pairs 100 settles the second decimal)."
}
smoke_note
if [ -z "$build" ]; then
    build=build/windows-x86_64
    cmake --preset windows-x86_64 >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target quorvel bare_window startup_probe bench_window >/dev/null
program=$build/window/win32/quorvel.exe

. cmake/wine-lib.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-bench-win32.XXXXXX")
in_prefix=0
cleanup() {
    [ "$in_prefix" = 1 ] && wine_leave_prefix
    wine_stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

wine_start_xvfb "$work" || exit 1
wine_enter_prefix "$work/prefix"
in_prefix=1

# The program with a 1500-line catalogue: the shipped one, filled up with renamed copies;
# and once more with an empty one, to show what the catalogue itself costs.
mkdir "$work/full" "$work/empty"
cp "$program" "$work/full/quorvel.exe"
cp "$program" "$work/empty/quorvel.exe"
shipped=$(grep -c '' 32bitapi.txt)
{ cat 32bitapi.txt; head -n $((shipped < 1500 ? 1500 - shipped : 0)) 32bitapi.txt | sed 's/(/Copy(/'; } \
    >"$work/full/32bitapi.txt"
: >"$work/empty/32bitapi.txt"
# Wine's drive Z: is the host's root.
windows_path() { local p; p=$(readlink -f "$1"); echo "Z:${p//\//\\}"; }

echo "== Start-up under Wine on Xvfb: CreateProcessW to the window shown, and peak working set"
wine_run "$(windows_path "$build/bench/win32/startup_probe.exe")" "$pairs" \
    "$(windows_path "$work/full/quorvel.exe")" \
    "$(windows_path "$build/bench/win32/bare_window.exe")" \
    "$(windows_path "$work/empty/quorvel.exe")" >"$work/runs" 2>"$work/probe.log" || true
[ "$(grep -c '' "$work/runs")" = "$pairs" ] || { echo "the probe failed:" >&2; cat "$work/probe.log" >&2; exit 1; }

awk -f bench/pairs.awk "$work/runs"
smoke_note

# The long lines of the report: 64 KB and 1 MB after an ordinary declaration, and 16 MB
# alone in a file of its own.
long_line() { printf 'FUNCTION ulong A%s(ulong x) LIBRARY "k.dll"\r\n' "$(head -c "$1" /dev/zero | tr '\0' B)"; }
{ printf 'FUNCTION ulong GetTickCount() LIBRARY "kernel32.dll"\r\n'; long_line 65496; long_line 1048536; } >"$work/long.txt"
long_line 16777116 >"$work/hugeline.txt"
wine_run "$(windows_path "$build/bench/win32/bench_window.exe")" "$(windows_path "$work")" \
    $([ "$pairs" = 1 ] && echo --quick) 2>"$work/bench.log" || { echo "the window benchmark failed:" >&2; cat "$work/bench.log" >&2; exit 1; }

echo "== Size of quorvel.exe (static, stripped; target <= 300 KB, 300 000 bytes)"
size_line() {
    awk -v what="$1" -v b="$(stat -c %s "$2")" -v verdict="$3" 'BEGIN {
        printf "  %-6s %7d bytes (%.1f KiB)%s\n", what, b, b / 1024,
               verdict ? (b <= 300000 ? ", within the target" : ", OVER the target") : "" }'
}
size_line x86_64 "$program" 1
# The 32-bit build has no Wine here to run in; its size is given when it has been configured.
if [ -f build/windows-i686/build.ninja ]; then
    if cmake --build build/windows-i686 -j"$(nproc)" --target quorvel >"$work/i686.log" 2>&1; then
        size_line i686 build/windows-i686/window/win32/quorvel.exe 0
    else
        echo "  i686   build/windows-i686 does not build: $(tail -n 3 "$work/i686.log")"
    fi
fi
