#!/usr/bin/env bash
# Transcription accuracy and speed on the held-out generated recordings, beside aubio's
# onset detector on the same files.
set -euo pipefail
build=$(realpath "${1:?usage: transcription.sh <build dir>}")
cd "$(dirname "$0")/../.."
mkdir -p bench/out
node bench/transcription.mjs "$build" held-out > bench/out/transcription.md
cat bench/out/transcription.md
