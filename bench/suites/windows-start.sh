#!/usr/bin/env bash
# The Windows launcher's start under wine beside the native one, and the programs' sizes.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
windows=${BUILD_WINDOWS:-build-windows}
if [[ ! -x "$windows/bin/Velarin.exe" ]]; then
  echo "bench: no Windows build in $windows; run make windows first" >&2
  exit 1
fi
VELARIN_BUILD="$1" VELARIN_WINDOWS_BUILD="$windows" node_report windows-start bench/start-time.mjs
