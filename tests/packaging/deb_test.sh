#!/usr/bin/env bash
# The Debian package as a user takes it: its dependencies come from the libraries and hold
# no Qt package to one version, lintian finds no error, apt resolves its dependencies on this
# system, dpkg installs it, the installed program starts from the menu's command and reads
# the installed catalogue, and dpkg removes it again.
#
# The installing and removing happen in a throwaway root, never in the system: a Quorvel
# the user installed stays as it was. dpkg --root gets a copy of the system's package
# database (without any quorvel in it), so the package's Depends and its files are checked
# against what this system has, and the program runs with the system's libraries and fonts.
# The test ends by checking that the system's own quorvel, if any, is unchanged.
# Needs root, or sudo (dpkg sets the files' owners).
# Usage: deb_test.sh <quorvel_*.deb>
set -euo pipefail
. "$(dirname "$0")/../x11lib.sh"

deb=$(readlink -f "$1")
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)

# What the system holds of quorvel: the package's state and version, then each file the
# package lists and the two paths a user starts it by, with type, mode and content.
system_quorvel() {
    dpkg-query -W -f='${Package} ${Status} ${Version}\n' quorvel 2>/dev/null || echo "quorvel: no package"
    { dpkg-query -L quorvel 2>/dev/null || true; echo /usr/bin/quorvel; echo /usr/lib/quorvel; } | sort -u |
        while IFS= read -r path; do
            if [ -L "$path" ]; then echo "$path link $(readlink "$path")"
            elif [ -f "$path" ]; then echo "$path file $(stat -c %a "$path") $(sha256sum <"$path" | cut -d' ' -f1)"
            elif [ -d "$path" ]; then echo "$path folder $(stat -c %a "$path")"
            else echo "$path absent"
            fi
        done
}
system_quorvel >"$work/system-before"

[ "$(dpkg-deb -f "$deb" Package)" = quorvel ] || fail "the package is not named quorvel"
[ "$(dpkg-deb -f "$deb" Version)" = 1.00-1 ] || fail "the package's version is not 1.00-1"
dpkg-deb -f "$deb" Depends | grep -q 'fonts-wqy-microhei | fonts-noto-cjk' || fail "no CJK font in Depends"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "Depends were not computed from the libraries"
# Any Qt 6 of the build's ABI will do: no Qt package may be held to one exact version.
pinned=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | grep -E '^ *(lib)?qt6[^ ]* *\(= ' || true)
[ -z "$pinned" ] || fail "Depends holds Qt to one version: $(echo $pinned)"
# The README tells a user which Qt the package needs: the release its Depends ask for.
python3 "$(dirname "$0")/readme_depends.py" "$(dirname "$0")/../../README.md" "$deb" ||
    fail "the README names another Qt than the package's Depends"

# The guides, the catalogue's, the structures' and the constants' documents, and no link among
# the package's documents that leads outside it.
# Exactly these files and links, so that nothing is missing and no build file rides along.
# The structures' .srs files and the constants' .sru files are the repository's.
source=$(cd "$(dirname "$0")/../.." && pwd)
expected=$( (printf '/usr/%s\n' bin/quorvel lib/quorvel/quorvel lib/quorvel/32bitapi.txt \
                 share/applications/org.quorvel.Quorvel.desktop share/metainfo/org.quorvel.Quorvel.metainfo.xml \
                 share/icons/hicolor/{16x16,32x32,48x48}/apps/quorvel.png share/man/man1/quorvel.1.gz \
                 share/doc/quorvel/{copyright,changelog.Debian.gz,NOTICE} \
                 share/doc/quorvel/{guide.en.md,guide.zh-CN.md,catalogue.md,structures.md,constants.md}
             cd "$source/docs" && printf '/usr/share/doc/quorvel/%s\n' structures/*.srs constants/*.sru
             for recipes in recipes.*.md; do [ ! -e "$recipes" ] || echo "/usr/share/doc/quorvel/$recipes"; done
            ) | LC_ALL=C sort)
found=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | LC_ALL=C sort)
[ "$found" = "$expected" ] ||
    fail "the package holds other files than expected: $(diff <(echo "$expected") <(echo "$found") | grep '^[<>]' | head -n 10)"
python3 "$(dirname "$0")/link_check.py" "$deb" || fail "a document in the package links to something it does not carry"

# Errors fail the test; the warnings that remain are shown (see the README for why).
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
grep -v 'root privileges' "$work/lintian.log" || true

# apt-get as the README's user runs it, but only simulated: it must find everything the
# package needs. The empty cache options keep apt from rewriting its cache files.
apt-get install --simulate -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get could not resolve the package's dependencies: $(tail -n 20 "$work/apt.log")"

# The throwaway root lives in a folder of its own: dpkg makes its files root's, so it is
# removed as root.
root=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-deb-root.XXXXXX")
trap '"${sudo[@]}" rm -rf "$root"; cleanup' EXIT
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root/var/log"
# Every package's stanza but quorvel's, and the file lists dpkg checks for clashes.
awk 'BEGIN { RS = ""; ORS = "\n\n" } $0 !~ /^Package: quorvel\n/' /var/lib/dpkg/status >"$admin/status"
find /var/lib/dpkg/info -name '*.list' ! -name 'quorvel.list' ! -name 'quorvel:*.list' -exec cp -t "$admin/info" {} +
for f in diversions statoverride; do
    [ -f "/var/lib/dpkg/$f" ] && cp "/var/lib/dpkg/$f" "$admin/$f"
done
# No triggers run: the packages interested in them have their scripts in the system, not here.
dpkg_in_root() { "${sudo[@]}" dpkg --root="$root" --log="$root/var/log/dpkg.log" --no-triggers "$@"; }

dpkg_in_root --install "$deb" >"$work/dpkg.log" 2>&1 ||
    fail "dpkg could not install the package: $(tail -n 20 "$work/dpkg.log")"
[ "$(dpkg-query --admindir="$admin" -W -f='${Status} ${Version}' quorvel)" = "install ok installed 1.00-1" ] ||
    fail "the package is not installed in the throwaway root: $(tail -n 20 "$work/dpkg.log")"

entry="$root/usr/share/applications/org.quorvel.Quorvel.desktop"
desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
command=$(sed -n 's/^Exec=//p' "$entry")
# The menu's command as the root's own PATH finds it.
[ "$(PATH="$root/usr/bin:$PATH" command -v "$command")" = "$root/usr/bin/quorvel" ] ||
    fail "the menu's command '$command' is not /usr/bin/quorvel"
catalogue="$root/usr/lib/quorvel/32bitapi.txt"
# The documentation beside the notices: the structures and the constants, as the repository has them.
for f in structures.md constants.md $(cd "$source/docs" && ls structures/*.srs constants/*.sru); do
    cmp -s "$root/usr/share/doc/quorvel/$f" "$source/docs/$f" ||
        fail "/usr/share/doc/quorvel/$f differs from the repository's docs/$f"
done

start_xvfb
expect_program_reads "$root/usr/bin/$command" "$catalogue"

dpkg_in_root --remove quorvel >"$work/dpkg.log" 2>&1 ||
    fail "dpkg could not remove the package: $(tail -n 20 "$work/dpkg.log")"
# dpkg takes away the folders it made, too; only its own database and log stay.
left=$(cd "$root" && find . -path ./var -prune -o ! -type d -print)
[ -z "$left" ] || fail "files are left after removal: $left"

system_quorvel >"$work/system-after"
diff -u "$work/system-before" "$work/system-after" >&2 || fail "the system's own quorvel changed"
echo "PASS: lintian, resolved by apt-get, installed by dpkg in a throwaway root, started as its /usr/bin/quorvel," \
    "read its catalogue, removed; the system's quorvel is as it was ($(head -n1 "$work/system-before"))"
