#!/usr/bin/env bash
# Dragging a note on a busy score page: main-thread time per pointer move, p95.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report editing bench/editing.mjs
