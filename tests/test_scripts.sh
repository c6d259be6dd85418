#!/usr/bin/env bash
# The test scripts' own helpers, as test.sh uses them: the summary at the end of a run
# (scripts/summary.sh), the private X servers' displays (scripts/xvfb.sh), the check that the
# drafted files are what their generators make (scripts/check-drafts.sh), and the package
# lists every script names (scripts/packages.sh).
# Usage: test_scripts.sh <source dir>
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
xvfb_pids=()
cleanup() {
    local pid
    for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${xvfb_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A run as test.sh makes one, with its own EXIT trap after the summary's; the child part
# runs a second script of the same kind, as test.sh runs scripts/test-windows.sh.
cat >"$work/child.sh" <<EOF
#!/usr/bin/env bash
set -euo pipefail
. "$source_dir/scripts/summary.sh"
trap summary_exit EXIT
section "Child one"
true
section "Child two"
[ "\${CHILD_FAILS:-}" != yes ]
section "Child three"
EOF
cat >"$work/run.sh" <<EOF
#!/usr/bin/env bash
set -euo pipefail
. "$source_dir/scripts/summary.sh"
trap 'summary_exit; echo "caller cleaned up"' EXIT
section "First"
section_note "a note of the first"
section "Failing function"
fails_inside() { false; echo "went on after a failure"; }
[ "\${FUNCTION_FAILS:-}" != yes ] || fails_inside
section "Child"
bash "$work/child.sh"
section "Exit status"
[ -z "\${EXIT_WITH:-}" ] || exit "\$EXIT_WITH"
section "Last"
EOF

# Each case: the environment, the exit status, and the summary's lines (status and
# title, the time left out), in order.
cases=(
    "|0|passed First;passed Failing function;passed Child;passed   Child one;passed   Child two;passed   Child three;passed Exit status;passed Last"
    "EXIT_WITH=3|3|passed First;passed Failing function;passed Child;passed   Child one;passed   Child two;passed   Child three;failed Exit status;not run Last"
    "CHILD_FAILS=yes|1|passed First;passed Failing function;failed Child;passed   Child one;failed   Child two;not run   Child three;not run Exit status;not run Last"
    "FUNCTION_FAILS=yes|1|passed First;failed Failing function;not run Child;not run Exit status;not run Last"
)
for case in "${cases[@]}"; do
    IFS='|' read -r env expected_status expected <<<"$case"
    status=0
    env $env QUORVEL_SUMMARY= bash "$work/run.sh" >"$work/out" 2>&1 || status=$?
    [ "$status" = "$expected_status" ] || fail "${env:-all passing}: exit status $status, not $expected_status: $(cat "$work/out")"
    grep -q '^caller cleaned up$' "$work/out" || fail "${env:-all passing}: the caller's EXIT trap did not run on"
    ! grep -q 'went on after a failure' "$work/out" || fail "${env:-all passing}: a failure inside a function did not stop the run"
    found=$(sed -n '/^== Summary$/,/^\(All parts passed\|FAILED\)/p' "$work/out" |
        sed -n 's/^\(passed\|failed\|not run\) \+\([0-9]\+m[0-9][0-9]s\|-\)  \( *\)\(.*\)$/\1 \3\4/p' | paste -sd';')
    [ "$found" = "$expected" ] || fail "${env:-all passing}: the summary reads '$found', not '$expected': $(cat "$work/out")"
done
env QUORVEL_SUMMARY= bash "$work/run.sh" >"$work/out" 2>&1
grep -q '^ *a note of the first$' "$work/out" || fail "the first part's note is missing: $(cat "$work/out")"
grep -q '^ *an earlier part failed$' <(env EXIT_WITH=3 QUORVEL_SUMMARY= bash "$work/run.sh" 2>&1) ||
    fail "a part not run does not say why"

# The X servers: with four displays to share and the user's $DISPLAY among them, three
# servers started at once each take one of the other three, and a fourth finds none.
. "$source_dir/scripts/xvfb.sh"
QUORVEL_XVFB_FIRST=$((5000 + $$ % 4000)) QUORVEL_XVFB_COUNT=4
users=$((QUORVEL_XVFB_FIRST + 2))
for n in 1 2 3; do
    mkdir "$work/x$n"
    (
        DISPLAY=:$users
        xvfb_start "$work/x$n" 320x240x24 || exit 1
        echo "$DISPLAY $xvfb_pid" >"$work/x$n/taken"
        wait "$xvfb_pid"
    ) &
done
for n in 1 2 3; do
    for ((i = 0; i < 200; i++)); do [ -s "$work/x$n/taken" ] && break; sleep 0.05; done
    [ -s "$work/x$n/taken" ] || fail "server $n did not start: $(cat "$work/x$n/xvfb.log" 2>/dev/null)"
    read -r display pid <"$work/x$n/taken"
    xvfb_pids+=("$pid")
    number=${display#:}
    [ "$number" -ge "$QUORVEL_XVFB_FIRST" ] && [ "$number" -lt $((QUORVEL_XVFB_FIRST + 4)) ] ||
        fail "server $n took $display, outside :$QUORVEL_XVFB_FIRST to :$((QUORVEL_XVFB_FIRST + 3))"
    [ "$number" != "$users" ] || fail "server $n took the user's display $display"
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 || DISPLAY=$display xdotool getdisplaygeometry >/dev/null ||
        fail "server $n on $display does not answer"
done
[ "$(cut -d' ' -f1 "$work"/x*/taken | sort -u | wc -l)" = 3 ] || fail "two servers share a display: $(cat "$work"/x*/taken)"
mkdir "$work/x4"
! (DISPLAY=:$users xvfb_start "$work/x4" 320x240x24 2>/dev/null && kill "$xvfb_pid") ||
    fail "a fourth server started although every display was taken"

# The drafted files' check, on a small tree whose generators write fixed files as the real
# ones do, relative to the folder above their own: a sound tree passes, and each change a
# generator would make to the committed files fails, naming the file.
mkdir -p "$work/drafts/tools" "$work/drafts/docs/structures"
cat >"$work/drafts/tools/draft_catalogue.py" <<'EOF'
import os, sys
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
if os.environ.get('DRAFT_FAILS'):
    sys.exit('no import libraries')
open(os.path.join(root, '32bitapi.txt'), 'w').write('FUNCTION long A() LIBRARY "a.dll"\n')
open(os.path.join(root, 'docs', 'structures', 'rect.srs'), 'w').write('rect\n')
if os.environ.get('DRAFT_ADDS'):
    open(os.path.join(root, 'docs', 'structures', 'point.srs'), 'w').write('point\n')
EOF
cat >"$work/drafts/tools/draft_constants.py" <<'EOF'
import os
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
open(os.path.join(root, 'docs', 'constants.md'), 'w').write('# Constants\n')
EOF
(cd "$work/drafts" && python3 tools/draft_catalogue.py && python3 tools/draft_constants.py)
tree_sums() { (cd "$1" && find . -type f | LC_ALL=C sort | xargs sha256sum); }
sound=$(tree_sums "$work/drafts")
"$source_dir/scripts/check-drafts.sh" "$work/drafts" >"$work/out" 2>&1 || fail "a sound drafted tree fails: $(cat "$work/out")"
# Each: what is wrong, the environment, a change to the committed tree, what the report names.
draft_cases=(
    "a committed file differs||echo stale >docs/constants.md|constants.md"
    "a committed file is left out||rm docs/structures/rect.srs|rect.srs"
    "a file no commit holds|DRAFT_ADDS=yes|true|point.srs"
    "a generator fails|DRAFT_FAILS=yes|true|no import libraries"
)
for case in "${draft_cases[@]}"; do
    IFS='|' read -r what env change named <<<"$case"
    rm -rf "$work/damaged" && cp -a "$work/drafts" "$work/damaged"
    (cd "$work/damaged" && eval "$change")
    status=0
    env $env "$source_dir/scripts/check-drafts.sh" "$work/damaged" >"$work/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] && grep -q "$named" "$work/out" || fail "$what: status $status, $(cat "$work/out")"
done
[ "$(tree_sums "$work/drafts")" = "$sound" ] || fail "the check changed the tree it checked"

# Every package list a script names is defined and not empty.
(
    . "$source_dir/scripts/packages.sh"
    for script in "$source_dir"/run.sh "$source_dir"/test.sh "$source_dir"/scripts/*.sh "$source_dir"/bench/run.sh \
        "$source_dir"/bench/win32/run.sh; do
        for list in $(grep -o 'QUORVEL_PACKAGES_[A-Z0-9_]*' "$script" | sort -u); do
            declare -p "$list" >/dev/null 2>&1 || fail "${script#"$source_dir"/} names $list, which scripts/packages.sh does not define"
            declare -n names=$list
            [ ${#names[@]} -gt 0 ] || fail "$list is empty"
            unset -n names
        done
    done
)
echo "PASS: the summary names every part with its status in order, keeps the exit status and the" \
    "caller's trap; the X servers take free displays of their own, never the user's; the drafted" \
    "files' check fails on each difference from the generators; every package list a script names is defined"
