#!/usr/bin/env bash
# Play → first audible strike (cold and warm) and main-thread time per frame while playing.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report playback bench/playback.mjs
