#!/usr/bin/env bash
# The engine's 2048-point FFT against KissFFT natively, and its speed in WebAssembly.
set -euo pipefail
build=$(realpath "${1:?usage: engine-fft.sh <build dir>}")
cd "$(dirname "$0")/../.."
mkdir -p bench/out
"$build/engine/bench/engine_fft_bench" --benchmark_format=json \
  | node engine/bench/fft_report.mjs "$build/engine/engine.wasm" > bench/out/engine-fft.md
cat bench/out/engine-fft.md
