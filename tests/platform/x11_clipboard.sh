#!/usr/bin/env bash
# Runs the clipboard read's tests on a private Xvfb, with the owner they start for each row.
# Usage: x11_clipboard.sh <tst_clipboard> <clipboardowner>
set -euo pipefail
. "$(dirname "$0")/../x11lib.sh"

start_xvfb
QUORVEL_CLIPBOARD_OWNER=$2 "$1"
