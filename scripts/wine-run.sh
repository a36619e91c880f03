#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
# Runs a Windows program under wine in a throwaway prefix (made on first use), headless
# and quiet; the program's exit code is this script's.
set -euo pipefail
prefix=$(realpath -m "$1")
shift

export WINEPREFIX=$prefix WINEDEBUG=-all
# No browser or .NET installers on first start; no window system to talk to.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

ready=$prefix/.velarin-ready
if [[ ! -f "$ready" ]]; then
  mkdir -p "$(dirname "$prefix")"
  # Tests start in parallel; one of them makes the prefix, the others wait for it.
  (
    flock 9
    if [[ ! -f "$ready" ]]; then
      wine wineboot --init >/dev/null 2>&1
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi

exec wine "$@"
