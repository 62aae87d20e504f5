#!/bin/sh
# Builds the decoder fuzz targets with clang and runs each for a short while.
# Usage: scripts/fuzz.sh [seconds per target, default 30]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPT_FUZZ=ON -DPT_SANITIZE=ON >/dev/null
cmake --build "$build" --target fuzz_gif fuzz_pcx fuzz_tiff fuzz_eps -j 8
for target in gif pcx tiff eps; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz_$target: ${seconds}s"
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 "$corpus" fuzz/decoders/seeds/$target
done
