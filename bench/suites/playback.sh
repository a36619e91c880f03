#!/usr/bin/env bash
# Play → first audible strike (cold and warm) and main-thread time per frame while playing.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
require_free_launcher_port
build=$1
mkdir -p bench/out
VELARIN_BUILD="$build" node bench/playback.mjs > bench/out/playback.md
cat bench/out/playback.md
