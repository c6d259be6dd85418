# Sourced by test.sh and scripts/test-windows.sh, after `set -e`: each `section` is one
# "== " part of the run, recorded with its status and time, and the script that started
# the run prints one summary of every part when it ends, on a failure too. A script run
# from another one (test-windows.sh from test.sh) adds its parts, indented, to the same
# summary. The run's exit status is left as it was.

if [ -z "${QUORVEL_SUMMARY:-}" ]; then
    QUORVEL_SUMMARY=$(mktemp "${TMPDIR:-/tmp}/quorvel-summary.XXXXXX")
    summary_owner=1
    export QUORVEL_SUMMARY_DEPTH=0
else
    summary_owner=
    export QUORVEL_SUMMARY_DEPTH=$((${QUORVEL_SUMMARY_DEPTH:-0} + 1))
fi
export QUORVEL_SUMMARY
summary_script=$0
summary_count=0
summary_current=
summary_started=
summary_notes=

# Records the part that is running as $1 (passed or failed), with its notes.
summary_end_section() {
    [ -n "$summary_current" ] || return 0
    printf 'end\t%s\t%s\t%s\t%s\n' "$summary_current" "$1" "$((SECONDS - summary_started))" "$summary_notes" \
        >>"$QUORVEL_SUMMARY"
    summary_current=
}

# Starts the part named $1 (a plain string, so that the parts not reached after a failure
# can be named from this script's text), ending the one before as passed.
section() {
    summary_end_section passed
    summary_count=$((summary_count + 1))
    summary_current="$$.$summary_count"
    summary_started=$SECONDS
    summary_notes=
    printf 'start\t%s\t%s\t%s\n' "$summary_current" "$QUORVEL_SUMMARY_DEPTH" "$1" >>"$QUORVEL_SUMMARY"
    echo "== $1"
}

# Adds a note to the running part, such as what it skipped and why.
section_note() {
    summary_notes="${summary_notes:+$summary_notes; }$*"
}

# Runs ctest with the arguments given and notes the tests that failed, did not run or
# skipped cases inside (QtTest's SKIP, doctest's "skipped:" messages), with the reasons.
# With QUORVEL_CTEST_RESULTS set, also writes there each test's status and skips, one a
# line in a stable order, for runs that must agree to be compared.
run_ctest() {
    local junit status=0 notes
    junit=$(mktemp "${TMPDIR:-/tmp}/quorvel-ctest.XXXXXX")
    # The whole output of passing tests too, where the skips are told.
    ctest "$@" --output-junit "$junit" --test-output-size-passed 16777216 || status=$?
    notes=$(/usr/bin/python3 - "$junit" "${QUORVEL_CTEST_RESULTS:-}" <<'EOF' 2>/dev/null || true
import re, sys, xml.etree.ElementTree as ET
try:
    cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
except Exception:
    sys.exit(0)
ran = failed = 0
failures, notrun, skips = [], [], []
for case in cases:
    name, status = case.get("name"), case.get("status")
    out = case.findtext("system-out") or ""
    if status in ("notrun", "disabled"):
        notrun.append(f"{name} ({status})")
        continue
    ran += 1
    if status == "fail":
        failures.append(name)
    for line in out.splitlines():
        m = re.match(r"SKIP\s*:\s*(\S+?\(.*?\)|\S+)\s*(.*)", line)
        if m:
            skips.append(f"{m.group(1)}: {m.group(2).strip()}")
        m = re.search(r"MESSAGE: skipped: (.*)", line)
        if m:
            skips.append(f"{name}: {m.group(1).strip()}")
parts = [f"{ran - len(failures)} of {ran} tests passed"]
if failures:
    parts.append("failed: " + ", ".join(failures))
if notrun:
    parts.append("not run: " + ", ".join(notrun))
if skips:
    parts.append("skipped inside: " + ", ".join(dict.fromkeys(skips)))
print("; ".join(parts))
if sys.argv[2]:
    with open(sys.argv[2], "w") as results:
        for case in sorted(ET.parse(sys.argv[1]).getroot().iter("testcase"), key=lambda c: c.get("name")):
            results.write(f"{case.get('name')}: {case.get('status')}\n")
        for skip in sorted(set(skips)):
            results.write(f"skipped inside {skip}\n")
EOF
)
    rm -f "$junit"
    [ -z "$notes" ] || section_note "$notes"
    return "$status"
}

# The parts of this script's text that a failure kept from running, recorded as such.
summary_not_reached() {
    local title n=0
    while IFS= read -r title; do
        n=$((n + 1))
        [ "$n" -gt "$summary_count" ] || continue
        printf 'start\t%s\t%s\t%s\n' "$$.$n" "$QUORVEL_SUMMARY_DEPTH" "$title" >>"$QUORVEL_SUMMARY"
        printf 'end\t%s\t%s\t%s\t%s\n' "$$.$n" "not run" "" "an earlier part failed" >>"$QUORVEL_SUMMARY"
    done < <(sed -n 's/^ *section "\([^"$]*\)"$/\1/p' "$summary_script")
}

summary_print() {
    echo
    echo "== Summary"
    awk -F'\t' '
        $1 == "start" { order[++n] = $2; depth[$2] = $3; title[$2] = $4 }
        $1 == "end" { status[$2] = $3; secs[$2] = $4; note[$2] = $5 }
        END {
            for (i = 1; i <= n; i++) {
                id = order[i]
                s = (id in status) ? status[id] : "failed"
                t = (secs[id] == "") ? "-" : sprintf("%dm%02ds", secs[id] / 60, secs[id] % 60)
                indent = sprintf("%*s", 2 * depth[id], "")
                printf "%-8s %7s  %s%s\n", s, t, indent, title[id]
                if (note[id] != "") printf "%17s  %s  %s\n", "", indent, note[id]
            }
        }' "$QUORVEL_SUMMARY"
}

summary_exit() {
    local status=$?
    if [ "$status" -eq 0 ]; then
        summary_end_section passed
    else
        summary_end_section failed
        summary_not_reached
    fi
    if [ -n "$summary_owner" ]; then
        summary_print
        if [ "$status" -eq 0 ]; then echo "All parts passed."; else echo "FAILED (exit status $status)."; fi
        rm -f "$QUORVEL_SUMMARY"
    fi
    # Success, so that the rest of the caller's EXIT trap runs: bash still exits with the
    # status the script had when the trap began.
    return 0
}
