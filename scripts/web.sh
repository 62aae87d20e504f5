#!/usr/bin/env bash
# Builds the web page into build-web/site: the machine and both programs compiled to
# WebAssembly with Debian's emscripten, the demo pictures the project makes (by the native
# makepics, built in BUILD), the fonts, and the page. Nothing is downloaded: emscripten's
# ports are not used.
#   scripts/web.sh [BUILD] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${2:-$(nproc)}
out=build-web
for tool in em++ emcmake node; do
  if ! command -v "$tool" >/dev/null; then
    echo "web: $tool is missing (bash scripts/setup.sh web installs emscripten and node-acorn)" >&2
    exit 2
  fi
done
# The optimiser of Debian's emscripten needs the acorn module from node-acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The demo pictures, by the native tool that makes them.
if [ ! -f "$build/build.ninja" ]; then
  # As make demo does it: no tests where none were configured (GoogleTest may be absent).
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPT_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target makepics >/dev/null
pictures="$out/pictures"
mkdir -p "$out"
rm -rf "$pictures.new"
"$build/bin/makepics" "$pictures.new" >/dev/null
# Only a changed set makes the module's file system be packed again.
if ! diff -rq "$pictures.new" "$pictures" >/dev/null 2>&1; then
  rm -rf "$pictures"
  mv "$pictures.new" "$pictures"
else
  rm -rf "$pictures.new"
fi

if [ ! -f "$out/build.ninja" ]; then
  emcmake cmake -S platform/host/web -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPT_WEB_PICTURES="$(pwd)/$pictures" ${PT_WEB_CMAKE_FLAGS:-} >/dev/null
fi
cmake --build "$out" -j "$jobs"
size=$(( $(stat -c %s "$out/site/pt.wasm") + $(stat -c %s "$out/site/pt.js") ))
echo "web: $out/site is the page (pt.wasm and pt.js: $(( size / 1024 )) KB); make web-serve serves it"
