#!/usr/bin/env bash
# Transcription of one minute of audio, natively and in WebAssembly.
set -euo pipefail
build=$(realpath "${1:?usage: engine-transcription.sh <build dir>}")
cd "$(dirname "$0")/../.."
mkdir -p bench/out
"$build/engine/engine_transcription_bench" --benchmark_format=json \
  | node engine/bench/transcription_report.mjs "$build/engine/engine.wasm" > bench/out/engine-transcription.md
cat bench/out/engine-transcription.md
