#!/usr/bin/env bash
# Installs the Debian packages it needs (only those missing), empties dist/, and builds the
# release artefacts into it with their checksums (SHA256SUMS): the Debian package, built
# with Debian's hardening flags in its own tree (build/deb), and, where the mingw-w64 presets
# build, the two Windows zips (from build/windows-*, the trees scripts/test-windows.sh tests).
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
ensure_packages "${QUORVEL_PACKAGES_PROGRAM[@]}" "${QUORVEL_PACKAGES_DEB[@]}"

jobs=${QUORVEL_JOBS:-$(nproc)}
rm -rf dist
mkdir dist

echo "== Debian package"
# Debian's hardening, as lintian checks it: fortified C library calls and immediate
# binding (bindnow), with the rest of dpkg-buildflags' defaults. The flags go into the deb
# preset's own tree, build/deb, which nothing else configures. CMake takes CXXFLAGS and
# LDFLAGS only when a tree is configured afresh, so a tree whose cache holds other flags
# is made afresh.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
fresh=(--fresh)
if grep -qxF "CMAKE_CXX_FLAGS:STRING=$cxxflags" build/deb/CMakeCache.txt 2>/dev/null &&
    grep -qxF "CMAKE_EXE_LINKER_FLAGS:STRING=$ldflags" build/deb/CMakeCache.txt; then
    fresh=()
fi
CXXFLAGS=$cxxflags LDFLAGS=$ldflags cmake --preset deb "${fresh[@]}" >/dev/null
cmake --build --preset deb -j"$jobs"
rm -f build/deb/quorvel_*.deb
(cd build/deb && cpack -G DEB >/dev/null)
cp build/deb/quorvel_*.deb dist/

if [ "$windows" = yes ] && cmake --list-presets | grep -q '"windows-x86_64"'; then
    ensure_packages "${QUORVEL_PACKAGES_WINDOWS_BUILD[@]}"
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
    scripts/screenshots.sh --qt build/deb/quorvel --windows "$windows_exe"
fi

(cd dist && sha256sum -- * >SHA256SUMS)
echo "== dist/"
cat dist/SHA256SUMS
