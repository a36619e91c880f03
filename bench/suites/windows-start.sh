#!/usr/bin/env bash
# The Windows launcher's start under wine beside the native one, and the programs' sizes.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
require_free_launcher_port
build=$1
windows=${BUILD_WINDOWS:-build-windows}
if [[ ! -x "$windows/bin/Velarin.exe" ]]; then
  echo "bench: no Windows build in $windows; run make windows first" >&2
  exit 1
fi
mkdir -p bench/out
VELARIN_BUILD="$build" VELARIN_WINDOWS_BUILD="$windows" node bench/start-time.mjs > bench/out/windows-start.md
cat bench/out/windows-start.md
