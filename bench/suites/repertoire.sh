#!/usr/bin/env bash
# Opening a repertoire piece → first audible strike, and switching sound rows while it plays:
# the time until the switch is sent and the gap at the switch in audio frames.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report repertoire bench/repertoire.mjs
