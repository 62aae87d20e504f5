#!/usr/bin/env bash
# Installs the Debian packages a make target needs, by named group, and nothing else:
#   scripts/setup.sh [GROUP ...]      (default: test)
#   demo   what `make demo` builds and runs: the compiler, CMake and Ninja, SDL2 for the
#          window, libpng, ncursesw, giflib and libtiff for the demonstration pictures,
#          and the console fonts the text modes are drawn with
#   test   demo, plus what `make test` and CI add: GoogleTest, clang with its sanitizer
#          runtimes, the reference tools of the oracle tests and benchmarks (giflib's and
#          libtiff's tools, ImageMagick), Xvfb, openbox and xdotool for the window tests,
#          tmux for the terminal tests, FFmpeg's libraries for the video recorder (--record
#          to .mp4 and .webm) and ffmpeg, with which its tests read the videos back
#   web    demo, plus what `make web` builds the page with: emscripten and the acorn
#          module its optimiser needs (node-acorn), node
#   browser  web, plus chromium for the page's test in a browser
# A group names packages, or other groups as @NAME. Nothing is downloaded from anywhere
# else. Runs apt-get only when something is missing, with sudo when not root.
set -euo pipefail

group_demo=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libncurses-dev libgif-dev libtiff-dev
  console-data
)
group_test=(
  @demo
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev
  giflib-tools libtiff-tools imagemagick
  xvfb xauth xdotool openbox tmux
  libavformat-dev libavcodec-dev libswscale-dev ffmpeg
)
group_web=(
  @demo
  emscripten node-acorn nodejs
)
group_browser=(
  @web
  chromium
)

packages=()
add_group() {
  local var="group_$1[@]"
  if ! declare -p "group_$1" >/dev/null 2>&1; then
    echo "setup: no package group \"$1\"" >&2
    exit 2
  fi
  local p
  for p in "${!var}"; do
    case "$p" in
      @*) add_group "${p#@}" ;;
      *) packages+=("$p") ;;
    esac
  done
}
[ $# -eq 0 ] && set -- test
for g in "$@"; do add_group "$g"; done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# console-data asks about keymaps; the answers are not ours to give, keep the defaults.
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
