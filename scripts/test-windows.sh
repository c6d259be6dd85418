#!/usr/bin/env bash
# The Windows build's tests, from test.sh: installs what they need (only what is missing),
# cross-builds both executables with mingw-w64 (the presets make warnings errors) and tests them alike
# under Wine on Xvfb, the 64-bit one in a 64-bit prefix and the 32-bit one in a 32-bit
# prefix on Wine's 32-bit side: the core's tests, the window in the process at 96 and 144
# DPI and in several locales, the real program driven by keyboard and started from a share,
# the zip as a user unpacks it, and the executables' resources and imports read back. Both
# run the same list of tests. Ends with one short run of the Windows benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
. scripts/summary.sh
trap summary_exit EXIT
section "Windows: packages, installed when missing"
ensure_packages "${QUORVEL_PACKAGES_WINDOWS_BUILD[@]}" "${QUORVEL_PACKAGES_WINDOWS_TESTS[@]}"

# QUORVEL_JOBS limits the parallel jobs (every core by default). Each test under Wine has
# its own X server and prefix, so they run side by side.
jobs=${QUORVEL_JOBS:-$(nproc)}

test_arch() {
    cmake --preset "windows-$1" >/dev/null
    cmake --build --preset "windows-$1" -j"$jobs"
    rm -f "build/windows-$1/test-results.txt"
    QUORVEL_CTEST_RESULTS="build/windows-$1/test-results.txt" run_ctest --preset "windows-$1" -j"$jobs"
}

section "Windows, x86_64"
test_arch x86_64

section "Windows, i686"
test_arch i686

section "Windows: both executables ran the same tests, with the same results"
# A test that one architecture registers and the other does not, or a case that one skips
# and the other runs, is a difference too.
if ! diff -u build/windows-x86_64/test-results.txt build/windows-i686/test-results.txt; then
    echo "The two Windows builds' results differ (- x86_64, + i686)" >&2
    exit 1
fi

section "Windows benchmarks, one short run (bench/win32/run.sh gives the real figures)"
bench/win32/run.sh --quick --build-dir build/windows-x86_64
