#!/usr/bin/env bash
# The main job: the platform's test card through real mode sets, in a window when a
# display is there, otherwise headless with a screenshot of every screen in BUILD/demo/.
set -euo pipefail
build=${1:-build}
out="$build/demo"
mkdir -p "$out"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/testcard" --display=window
fi
echo "no display: running headless, screenshots in $out/"
script="$out/testcard.script"
{
  echo "shot $out/testcard-text.png"
  echo "shot $out/testcard-text.txt"
  echo "key Space"
  echo "shot $out/testcard-mode12.png"
  echo "key Space"
  echo "shot $out/testcard-mode13.png"
  echo "key Space"
  echo "shot $out/testcard-vesa.png"
  echo "key Space"
} >"$script"
"$build/bin/testcard" --script="$script"
ls "$out"/testcard-*.png
