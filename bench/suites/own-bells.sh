#!/usr/bin/env bash
# Own bell sounds: an 85 s MP3 opened into the sample editor step by step, and a bell set with
# 15 samples of 10 s exported and imported.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report own-bells bench/own-bells.mjs
