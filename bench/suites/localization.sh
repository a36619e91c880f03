#!/usr/bin/env bash
# Switching the interface language: loading a dictionary, translating the largest page.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
VELARIN_BUILD="$1" node_report localization bench/localization.mjs
