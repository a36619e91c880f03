#!/usr/bin/env bash
# The export worker against an OfflineAudioContext (WAV) and native lame (MP3), in Chromium.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report export bench/export.mjs
