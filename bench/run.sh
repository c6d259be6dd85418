#!/usr/bin/env bash
# Runs the benchmarks and prints each figure beside its floor, and the ratios.
#
#   bench/run.sh                 release build, full runs (a few minutes)
#   bench/run.sh --quick         one short run of each, to prove they still work
#   bench/run.sh --build-dir D   use the build in D instead of configuring the release preset
#                                (build/release, the tree run.sh builds, with the same settings)
#   bench/run.sh --write-doc     a full run, whose figures then replace its tables in
#                                docs/performance.md, with the date and the machine
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages "${QUORVEL_PACKAGES_PROGRAM[@]}" "${QUORVEL_PACKAGES_XVFB[@]}"

quick=0
build=""
write_doc=0
arguments=("$@")
while [ $# -gt 0 ]; do
    case "$1" in
        --write-doc) write_doc=1 ;;
        --quick) quick=1 ;;
        --build-dir) build=$2; shift ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
    shift
done
# The document takes the figures of a full run only: a smoke run's are no measurement.
# The run itself goes to the terminal as always, and its output to write_doc.py.
if [ "$write_doc" = 1 ]; then
    [ "$quick" = 1 ] && { echo "--write-doc takes a full run, not --quick" >&2; exit 2; }
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    without=()
    for a in "${arguments[@]}"; do [ "$a" = --write-doc ] || without+=("$a"); done
    bash bench/run.sh "${without[@]}" | tee "$output"
    python3 bench/write_doc.py docs/performance.md bench/run.sh "$output"
    exit
fi
if [ -z "$build" ]; then
    build=build/release
    # The figures are those of the release preset as it stands: a tree that holds compiler or
    # linker flags of its own (from CXXFLAGS or LDFLAGS when it was made, or an older release
    # script's hardening) is configured afresh without them.
    fresh=()
    grep -Eq '^CMAKE_(CXX_FLAGS|EXE_LINKER_FLAGS):STRING=.+' "$build/CMakeCache.txt" 2>/dev/null && fresh=(--fresh)
    env -u CXXFLAGS -u LDFLAGS cmake --preset release "${fresh[@]}" >/dev/null
    cmake --build --preset release -j"$(nproc)" --target quorvel bare_window startup_probe bench_window >/dev/null
fi
pairs=$([ "$quick" = 1 ] && echo 1 || echo 12)
# A quick run proves that the benchmarks still work; it is no measurement, least of all on
# a debug build, so it says so before its figures and again after its ratios.
smoke_note() {
    [ "$quick" = 1 ] || return 0
    local type
    type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
    echo "-- Smoke run (--quick): one short run of each, on the ${type:-unknown} build in $build." \
        "Its figures and ratios are not the measurement; bench/run.sh without --quick gives the" \
        "real figures (release build, 12 pairs)."
}
smoke_note

echo "== Keystroke and load (offscreen, in one process)"
"$build/bench/qt/bench_window" $([ "$quick" = 1 ] && echo --quick) 2>/dev/null

echo "== Start-up under Xvfb: exec to window mapped, and peak resident memory"
work=$(mktemp -d)
. scripts/xvfb.sh
cleanup() { xvfb_stop; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
xvfb_start "$work" 1024x768x24

# The program with a 1500-line catalogue: the shipped one, filled up with renamed copies.
mkdir "$work/full" "$work/empty"
cp "$build/quorvel" "$work/full/"
cp "$build/quorvel" "$work/empty/"
shipped=$(grep -c '' 32bitapi.txt)
{ cat 32bitapi.txt; head -n $((1500 - shipped)) 32bitapi.txt | sed 's/(/Copy(/'; } >"$work/full/32bitapi.txt"
: >"$work/empty/32bitapi.txt"
probe="$build/bench/qt/startup_probe"

# Pairs alternate which program starts first; each ratio is taken within its pair.
for i in $(seq "$pairs"); do
    if [ $((i % 2)) = 1 ]; then
        q=$("$probe" "$work/full/quorvel" 2>/dev/null); b=$("$probe" "$build/bench/qt/bare_window" 2>/dev/null)
    else
        b=$("$probe" "$build/bench/qt/bare_window" 2>/dev/null); q=$("$probe" "$work/full/quorvel" 2>/dev/null)
    fi
    e=$("$probe" "$work/empty/quorvel" 2>/dev/null)
    echo "$q $b $e"
done >"$work/runs"

awk -f bench/pairs.awk "$work/runs"
smoke_note
