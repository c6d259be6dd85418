#!/usr/bin/env bash
# Installs the Debian packages the program needs (only those missing, with apt-get, through
# sudo when not root), builds the release preset into build/release (the program only, no
# tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/ensure-packages.sh
ensure_packages "${QUORVEL_PACKAGES_PROGRAM[@]}"

cmake --preset release
cmake --build --preset release -j"${QUORVEL_JOBS:-$(nproc)}" --target quorvel
exec ./build/release/quorvel
