#!/usr/bin/env bash
# The export worker against an OfflineAudioContext (WAV) and native lame (MP3), in Chromium.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
require_free_launcher_port
build=$1
mkdir -p bench/out
VELARIN_BUILD="$build" node bench/export.mjs > bench/out/export.md
cat bench/out/export.md
