#!/usr/bin/env bash
# The main job: demonstration pictures of our own making in every format and depth the
# viewer shows, written into BUILD/demo/pictures/, shown as a wildcard slide show (each
# picture centred, faded in, shown for a few seconds and faded out). In a window when a
# display is there; otherwise headless, with a PNG screenshot of every picture in BUILD/demo/,
# and then, at a terminal, tam offered on them (started in BUILD/demo). Either way the show
# is recorded as BUILD/demo/show.gif.
set -euo pipefail
build=${1:-build}
out="$build/demo"
pictures="$out/pictures"
seconds=3

rm -rf "$pictures"
mkdir -p "$out"
"$build/bin/makepics" "$pictures"

# The pictures' folder is drive D: and the wildcard goes to the viewer unexpanded: it is
# the viewer's own slide show.
show=(--drive "D=$pictures" 'D:\*.*' "/t$seconds" /u /f /c)

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "slide show in a window: a key or a mouse button moves on early, Ctrl-C ends it"
  echo "recording it as $out/show.gif (written when the show ends)"
  exec "$build/bin/pixoram" --display=window --record="$out/show.gif" "${show[@]}"
fi

echo "no display: running the slide show headless, a screenshot of each picture in $out/"
rm -f "$out"/picture-*.png
count=$(find "$pictures" -maxdepth 1 -type f | wc -l)
# A screenshot once the picture is on the screen (the start of its timed wait), then
# virtual time runs on past the rest of the wait, the fade-out and the next picture's
# fade-in, into the next picture's wait.
script="$out/slideshow.script"
: >"$script"
for i in $(seq -w 1 "$count"); do
  printf 'shot %s/picture-%s.png\nticks %d\n' "$out" "$i" $((seconds * 18 + 14)) >>"$script"
done
# The viewer's own last line, "No more files on target directory", is how a slide show ends.
"$build/bin/pixoram" --script="$script" --record="$out/show.gif" "${show[@]}"
shots=("$out"/picture-*.png)
echo "slide show done: ${#shots[@]} screenshots, ${shots[0]} to ${shots[-1]}"
echo "the slide show as an animated GIF: $out/show.gif"

# A person at a terminal is offered the batch manager on the same pictures, in the terminal;
# unattended (CI, no terminal) the demo ends here.
if [ -t 0 ] && [ -t 1 ]; then
  echo "tam: Enter opens PICTURES, Ins selects, Help/Info explains, Exit Program ends"
  read -r -p "Try tam, the batch manager, on these pictures in this terminal? [Y/n] " answer || answer=n
  case "${answer:-y}" in
    [Yy]*)
      tam="$(cd "$build/bin" && pwd)/tam"
      cd "$out"
      exec "$tam" --display=terminal
      ;;
  esac
fi
