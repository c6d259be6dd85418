#!/usr/bin/env bash
# The Windows build's tests, from test.sh: both executables cross-built with mingw-w64
# (warnings as errors), the 64-bit one tested fully under Wine on Xvfb (the core's tests,
# the window in the process at 96 and 144 DPI, the real program driven by keyboard, the
# zip as a user unpacks it), and the 32-bit one's resources and imports read back.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages cmake ninja-build g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine-x11 wine32-x11 python3-pefile \
    xvfb xdotool xclip locales cjk-font

jobs=$(nproc)
for arch in x86_64 i686; do
    echo "== Windows, $arch"
    cmake --preset "windows-$arch" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    cmake --build --preset "windows-$arch" -j"$jobs"
    # Each test under Wine has its own X server and prefix, so they run side by side.
    ctest --preset "windows-$arch" -j"$jobs"
done

echo "== Windows benchmarks, one short run (bench/win32/run.sh gives the real figures)"
bench/win32/run.sh --quick --build-dir build/windows-x86_64
