#!/usr/bin/env bash
# The Debian package as a user takes it: lintian finds no error, apt-get installs it, the
# installed program starts from the menu's command and reads the installed catalogue, and
# apt-get removes it again. Needs root, or sudo.
# Usage: deb_test.sh <quorvel_*.deb>
set -euo pipefail
. "$(dirname "$0")/../x11lib.sh"

deb=$(readlink -f "$1")
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

[ "$(dpkg-deb -f "$deb" Package)" = quorvel ] || fail "the package is not named quorvel"
[ "$(dpkg-deb -f "$deb" Version)" = 1.00-1 ] || fail "the package's version is not 1.00-1"
dpkg-deb -f "$deb" Depends | grep -q 'fonts-wqy-microhei | fonts-noto-cjk' || fail "no CJK font in Depends"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends were not computed from the libraries"

# Errors fail the test; the warnings that remain are shown (see the README for why).
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
grep -v 'root privileges' "$work/lintian.log" || true

removed=0
remove() { [ "$removed" = 1 ] || DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq quorvel >/dev/null 2>&1 || true; }
trap 'remove; cleanup' EXIT
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get could not install the package: $(tail -n 20 "$work/apt.log")"

desktop-file-validate /usr/share/applications/org.quorvel.Quorvel.desktop || fail "the installed desktop entry is not valid"
command=$(sed -n 's/^Exec=//p' /usr/share/applications/org.quorvel.Quorvel.desktop)
[ "$(command -v "$command")" = /usr/bin/quorvel ] || fail "the menu's command '$command' is not /usr/bin/quorvel"
catalogue=/usr/lib/quorvel/32bitapi.txt

start_xvfb
expect_program_reads "$command" "$catalogue"

DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get remove -y -qq quorvel >/dev/null 2>&1 || fail "apt-get could not remove the package"
removed=1
[ ! -e /usr/bin/quorvel ] && [ ! -e "$catalogue" ] || fail "files are left after removal"
echo "PASS: lintian, installed with apt-get, started as /usr/bin/quorvel, read its catalogue, removed"
