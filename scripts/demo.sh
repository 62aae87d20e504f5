#!/usr/bin/env bash
# The main job: the platform's test card through real mode sets, in a window when a
# display is there, otherwise headless with a screenshot.
set -euo pipefail
build=${1:-build}
out="$build/demo"
mkdir -p "$out"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/testcard"
else
  echo "no display: running headless, screenshots in $out/"
  "$build/bin/testcard" --display=none --screenshot="$out/testcard.png"
fi
