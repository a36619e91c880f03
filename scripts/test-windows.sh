#!/usr/bin/env bash
# test-windows.sh BUILD_DIR [JOBS]
# Runs the Windows build's tests under wine (see scripts/wine-run.sh), then names every test
# that did not run there with its reason, so none is left out unseen.
set -uo pipefail
build=$1
jobs=${2:-$(nproc)}

ctest --test-dir "$build" --output-on-failure -j "$jobs"
status=$?

# GoogleTest prints "<file>:<line>: Skipped", the reason, then "[  SKIPPED ] <test>".
awk '
  / Skipped$/ { reason = ""; collecting = 1; next }
  collecting && /^\[  SKIPPED \]/ {
    sub(/^\[  SKIPPED \] /, ""); sub(/ \([0-9]+ ms\)$/, "")
    printf "not run on Windows: %s: %s\n", $0, reason
    collecting = 0; next
  }
  collecting { reason = reason (reason == "" ? "" : " ") $0 }
' "$build/Testing/Temporary/LastTest.log" | sort -u

exit "$status"
