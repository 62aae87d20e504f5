#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need (imagemagick is
# the decoder benchmark's PCX reference). Nothing is downloaded from anywhere else. Runs
# apt-get only when something is missing, with sudo when not root.
#   setup.sh            the native build and its tests
#   setup.sh web        and the web page's build: emscripten, the acorn module its
#                       optimiser needs, node
#   setup.sh web-test   and chromium, for the page's test in a browser
set -euo pipefail
group=${1:-}

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev
  libsdl2-dev libpng-dev zlib1g-dev libncurses-dev
  libgif-dev libtiff-dev giflib-tools libtiff-tools
  console-data xvfb xauth xdotool
  imagemagick
)
case "$group" in
  "") ;;
  web) packages+=(emscripten node-acorn nodejs) ;;
  web-test) packages+=(emscripten node-acorn nodejs chromium) ;;
  *) echo "setup: unknown group $group (web, web-test)" >&2; exit 2 ;;
esac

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
