#!/usr/bin/env bash
# The drafted files are what their generators make of the committed inputs: copies the tree's
# tools/, docs/ and 32bitapi.txt into a temporary folder, runs tools/draft_catalogue.py
# (32bitapi.txt, docs/structures.md with docs/structures/*.srs, tools/reference/decisions.json,
# the counts in docs/catalogue.md) and then tools/draft_constants.py (docs/constants.md with
# docs/constants/*.sru) there, and fails on any file they change, add or remove.
# Needs python3 and the mingw-w64 import libraries the catalogue is drafted against.
# Usage: scripts/check-drafts.sh [<source dir>]   (the tree this script is in by default)
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-drafts.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The generators write relative to the folder above their own, so a copy drafts into itself.
for part in tools docs 32bitapi.txt; do
    cp -a "$source_dir/$part" "$work/$part"
done
(cd "$work" && python3 tools/draft_catalogue.py >/dev/null 2>"$work/catalogue.log") ||
    { cat "$work/catalogue.log" >&2; echo "check-drafts: tools/draft_catalogue.py failed" >&2; exit 1; }
(cd "$work" && python3 tools/draft_constants.py >/dev/null 2>"$work/constants.log") ||
    { cat "$work/constants.log" >&2; echo "check-drafts: tools/draft_constants.py failed" >&2; exit 1; }

status=0
for part in tools docs 32bitapi.txt; do
    diff -ru --exclude=__pycache__ "$source_dir/$part" "$work/$part" >>"$work/differences" || status=$?
done
if [ "$status" -ne 0 ]; then
    head -n 60 "$work/differences" >&2
    echo "check-drafts: the committed drafted files differ from what the generators make of their" \
        "inputs (above: - committed, + drafted). Run tools/draft_catalogue.py, then" \
        "tools/draft_constants.py, and commit what they write." >&2
    exit 1
fi
echo "check-drafts: 32bitapi.txt, the structures, the constants and decisions.json are as their generators draft them"
