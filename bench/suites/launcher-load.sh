#!/usr/bin/env bash
# The launcher under load: idle keep-alive connections, a burst of connections and parallel
# 200 MiB uploads, with its memory, descriptors and threads and the p99 of a normal request
# made alongside. Fails when the launcher dies.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
require_free_launcher_port
build=$1
mkdir -p bench/out
VELARIN_BUILD="$build" node bench/load.mjs > bench/out/launcher-load.md
cat bench/out/launcher-load.md
