#!/usr/bin/env bash
# Resident memory of the launcher while it saves a 200 MiB upload: the body must stream to
# the file in blocks, so the peak should stay within a few MiB of the idle figure.
set -euo pipefail
source "$(dirname "$0")/../port.sh"
require_free_launcher_port
build=$1
report=bench/out/downloads.md
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

mkdir -p "$work/bin" "$work/home"
head -c 209715200 /dev/urandom > "$work/upload.wav"

env -i HOME="$work/home" PATH="$work/bin" "$build/launcher/Velarin" &
pid=$!
sleep 1
kib() { awk -v key="$1:" '$1 == key {print $2}' "/proc/$pid/status"; }
idle=$(kib VmRSS)

started=$(date +%s.%N)
status=$(curl -s -o "$work/answer.json" -w '%{http_code}' -H 'Expect:' \
  -H 'Origin: http://127.0.0.1:49771' -H 'X-Rovez-Request: 1' \
  --data-binary @"$work/upload.wav" 'http://127.0.0.1:49771/api/save?name=upload.wav')
seconds=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN {printf "%.2f", b - a}')
peak=$(kib VmHWM)
saved=$(stat -c %s "$work/home/Downloads/upload.wav")

{
  echo "# Saving a 200 MiB upload"
  echo
  echo "$(date -u +%Y-%m-%d): status $status, $saved bytes saved in $seconds s."
  echo
  echo "| resident before | peak resident | growth |"
  echo "|---|---|---|"
  echo "| $idle KiB | $peak KiB | $((peak - idle)) KiB |"
  echo
  echo "Goal: growth of a few MiB at most."
} | tee "$report"
