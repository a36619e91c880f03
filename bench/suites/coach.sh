#!/usr/bin/env bash
# Judging a strike of the play-along coach and drawing its mark: main-thread time, p95.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report coach bench/coach.mjs
