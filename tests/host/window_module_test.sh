#!/usr/bin/env bash
# Each executable given loads the window module it was built with: asked for a window on a
# display that is not there, it gets as far as opening one (so every symbol of the module
# was bound to the executable's). A copy without the module next to it, or in ../lib, says
# in one line that the window frontend cannot be loaded, and ends with status 2. Runs
# without a display server.
set -u
source "$(dirname "$0")/../common/shell_checks.sh"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
# SDL's D-Bus helper keeps an allocation until the process exits, which the leak checker of
# a sanitizer build would report as ours; every other check stays on.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

for exe in "$@"; do
  name=$(basename "$exe")
  err=$(cd "$scratch" && DISPLAY=:nowhere "$exe" --display=window 2>&1 >/dev/null)
  rc=$?
  [ "$rc" -eq 2 ] || fail "$name: status $rc, not 2"
  case "$err" in
    "$name: cannot open a window on display :nowhere"*) ;;
    *) fail "$name: did not get as far as opening a window: $err" ;;
  esac

  mkdir -p "$scratch/alone/bin"
  cp "$exe" "$scratch/alone/bin/"
  err=$(cd "$scratch" && DISPLAY=:nowhere "$scratch/alone/bin/$name" --display=window 2>&1 >/dev/null)
  rc=$?
  [ "$rc" -eq 2 ] || fail "$name without its module: status $rc, not 2"
  want="$name: cannot load the window frontend: $scratch/alone/bin/libpt_window.so: cannot open shared object file"
  case "$err" in
    "$want"*) ;;
    *) fail "$name without its module: $err" ;;
  esac
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$name without its module: more than one line: $err"
  rm -rf "$scratch/alone"
done

# A run without a window does not load SDL at all.
for exe in "$@"; do
  if ldd "$exe" | grep -q 'libSDL2'; then fail "$(basename "$exe") links SDL2"; fi
done

finish
