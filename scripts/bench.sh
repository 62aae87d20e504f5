#!/usr/bin/env bash
# Runs every benchmark executable under build/bin/bench_*.
set -euo pipefail
build=${1:-build}
# Every benchmark runs even when an earlier one misses its goal; the status says whether all
# of them met theirs.
failed=()
for b in "$build"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || failed+=("$(basename "$b")")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench: goal missed or not measured: ${failed[*]}"
  exit 1
fi
echo "bench: every goal met"
