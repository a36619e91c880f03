#!/usr/bin/env bash
# Runs every benchmark suite; each writes its report to bench/out/<suite>.md.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mkdir -p bench/out
for suite in bench/suites/*.sh; do
  echo "== $(basename "$suite" .sh)"
  bash "$suite" "$build"
done
