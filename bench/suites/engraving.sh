#!/usr/bin/env bash
# Staff engraving of a 300-beat take: one page and all pages, in node and painted in the page,
# against the line score of the same pages.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report engraving bench/engraving.mjs
