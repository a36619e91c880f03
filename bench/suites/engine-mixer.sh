#!/usr/bin/env bash
# Mixer render cost per 128-frame block, natively and in WebAssembly.
set -euo pipefail
build=$(realpath "${1:?usage: engine-mixer.sh <build dir>}")
cd "$(dirname "$0")/../.."
mkdir -p bench/out
"$build/engine/engine_mixer_bench" --benchmark_format=json \
  | node engine/bench/mixer_report.mjs "$build/engine/engine.wasm" > bench/out/engine-mixer.md
cat bench/out/engine-mixer.md
