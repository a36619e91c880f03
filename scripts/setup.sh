#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks for building, running and testing Velarin.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
  # native build
  g++ cmake make pkg-config
  libboost-dev zlib1g-dev libssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # engine.wasm
  clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  nlohmann-json3-dev
  # icons and technique pictures
  librsvg2-bin pngquant
  # the sharp and rest outlines of the staff notation, and its font for musical text
  fonts-noto-core
  # browser tests; pdftoppm rasterises the printed score
  chromium poppler-utils
  # benchmarks; ffmpeg decodes exported MP3 in the export tests
  nginx-light wrk libkissfft-dev lame ffmpeg
  # the onset detector the transcription benchmark compares against
  aubio-tools
  # Windows programs: the posix flavour of mingw-w64 (GCC 12's win32 one has no std::thread),
  # zlib for the target, and wine to run the tests
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
)

missing=()
for package in "${debian_packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# Node.js may come from elsewhere than Debian (with npm inside it); any working one will do.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: missing Debian packages: ${missing[*]}" >&2
    echo "setup: run as root (or install them) and try again" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.velarin-lock
if [[ ! -f "$stamp" ]] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
