#!/usr/bin/env bash
# Builds the release artefacts into dist/ and writes their checksums: the Debian package
# and, where the mingw-w64 presets build, the two Windows zips.
# Usage: scripts/release.sh [--no-windows]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-packages.sh
ensure_packages cmake g++ make python3 qt6-base-dev qt6-base-private-dev dpkg-dev file

jobs=${QUORVEL_JOBS:-$(nproc)}
rm -rf dist
mkdir dist

echo "== Debian package"
# Debian's hardening, as lintian checks it: fortified C library calls and immediate
# binding (bindnow), with the rest of dpkg-buildflags' defaults.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset release -DQUORVEL_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset release -j"$jobs"
(cd build/release && cpack -G DEB >/dev/null)
cp build/release/quorvel_*.deb dist/

if [ "${1:-}" != --no-windows ] && cmake --list-presets | grep -q '"windows-x86_64"'; then
    ensure_packages ninja-build g++-mingw-w64-x86-64 g++-mingw-w64-i686
    for arch in x86_64 i686; do
        echo "== Windows zip, $arch"
        cmake --preset "windows-$arch" >/dev/null
        cmake --build --preset "windows-$arch" -j"$jobs"
        (cd "build/windows-$arch" && cpack -G ZIP >/dev/null)
        cp "build/windows-$arch"/packages/quorvel-*-windows-*.zip dist/
    done
fi

(cd dist && sha256sum -- * >SHA256SUMS)
echo "== dist/"
cat dist/SHA256SUMS
