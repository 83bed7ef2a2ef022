#!/bin/bash
# The tests' emulator in the Windows build: runs a test program under Wine
# (scripts/windows-run.sh) and prints its log. QtTest on Windows sends the log to the debugger
# when its standard output is no console, as under Wine, so the log goes to a file here.
set -uo pipefail
log=$(mktemp)
"$(dirname "$0")/windows-run.sh" "$@" -o "Z:${log//\//\\},txt"
status=$?
cat "$log"
rm -f "$log"
exit $status
