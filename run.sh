#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), builds the program
# (release, without the tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
ensure_packages cmake g++ make python3 qt6-base-dev cjk-font

cmake --preset release -DQUORVEL_BUILD_TESTS=OFF
cmake --build --preset release -j"$(nproc)" --target quorvel
exec ./build/release/quorvel
