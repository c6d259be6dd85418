#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
ensure_packages cmake g++ make qt6-base-dev cjk-font xvfb xdotool xclip \
    binutils-mingw-w64-i686 mingw-w64-i686-dev

cmake --preset dev -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build --preset dev -j"$(nproc)"
ctest --preset dev -j"$(nproc)"
