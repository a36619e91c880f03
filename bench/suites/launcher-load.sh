#!/usr/bin/env bash
# The launcher under load: idle keep-alive connections, a burst of connections and parallel
# 200 MiB uploads, with its memory, descriptors and threads and the p99 of a normal request
# made alongside. Fails when the launcher dies.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report launcher-load bench/load.mjs
