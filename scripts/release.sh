#!/usr/bin/env bash
# Installs the Debian packages it needs (only those missing), empties dist/, and builds the
# release artefacts into it with their checksums (SHA256SUMS): the Debian package, built
# with Debian's hardening flags, and, where the mingw-w64 presets build, the two Windows zips.
# --screenshots also takes the README's and the metainfo's pictures afresh from the programs
# just built (scripts/screenshots.sh, into docs/): run it so for a release, and commit them.
# Usage: scripts/release.sh [--no-windows] [--screenshots]
set -euo pipefail
cd "$(dirname "$0")/.."
windows=yes screenshots=no
for option in "$@"; do
    case $option in
        --no-windows) windows=no ;;
        --screenshots) screenshots=yes ;;
        *) echo "usage: $0 [--no-windows] [--screenshots]" >&2; exit 2 ;;
    esac
done
. scripts/ensure-packages.sh
ensure_packages cmake g++ make python3 qt6-base-dev dpkg-dev file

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

if [ "$windows" = yes ] && cmake --list-presets | grep -q '"windows-x86_64"'; then
    ensure_packages ninja-build g++-mingw-w64-x86-64 g++-mingw-w64-i686
    for arch in x86_64 i686; do
        echo "== Windows zip, $arch"
        cmake --preset "windows-$arch" >/dev/null
        cmake --build --preset "windows-$arch" -j"$jobs"
        (cd "build/windows-$arch" && cpack -G ZIP >/dev/null)
        cp "build/windows-$arch"/packages/quorvel-*-windows-*.zip dist/
    done
fi

# No document in an artefact links to something the artefact does not carry.
for artefact in dist/*.deb dist/*.zip; do
    [ -e "$artefact" ] || continue
    python3 tests/packaging/link_check.py "$artefact" >/dev/null || { echo "release: $artefact has dangling links" >&2; exit 1; }
done

if [ "$screenshots" = yes ]; then
    echo "== Screenshots"
    windows_exe=none
    [ "$windows" = yes ] && windows_exe=build/windows-x86_64/window/win32/quorvel.exe
    scripts/screenshots.sh --qt build/release/quorvel --windows "$windows_exe"
fi

(cd dist && sha256sum -- * >SHA256SUMS)
echo "== dist/"
cat dist/SHA256SUMS
