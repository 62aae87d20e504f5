#!/usr/bin/env bash
# Runs the tests of a build folder and prints a short account: one line while they run,
# every failure in full, the reason each skipped test gives, and a summary line.
#   scripts/test.sh [BUILD] [JOBS] [extra ctest arguments ...]
set -uo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
shift $(( $# < 2 ? $# : 2 ))
junit="$build/ctest-junit.xml"
rm -f "$junit"
count=$(ctest --test-dir "$build" -N "$@" 2>/dev/null | sed -n 's/^Total Tests: //p')
echo "test: running ${count:-the} tests in $build ..."
start=$(date +%s.%N)
ctest --test-dir "$build" -j "$jobs" -Q --output-junit "$(realpath -m "$junit")" "$@"
rc=$?
end=$(date +%s.%N)
if [ ! -s "$junit" ]; then
  echo "test: ctest wrote no report (status $rc)"
  exit $(( rc ? rc : 1 ))
fi
# The report holds each test's name, status and output; XML's five entities are undone.
awk -v secs="$(printf '%.1f' "$(echo "$end - $start" | bc 2>/dev/null || echo 0)")" '
  function unxml(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s);
    gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s); return s
  }
  /<testcase / {
    match($0, /name="[^"]*"/); name = unxml(substr($0, RSTART + 6, RLENGTH - 7))
    match($0, /status="[^"]*"/); status = substr($0, RSTART + 8, RLENGTH - 9)
    total++; out = ""; inout = 0; reason = ""
    if (status == "run") passed++
  }
  /<system-out>/ { inout = 1; sub(/.*<system-out>/, "") }
  inout {
    line = $0
    done = sub(/<\/system-out>.*/, "", line)
    line = unxml(line)
    out = out line "\n"
    if (prev_skip && reason == "") reason = line
    prev_skip = (line ~ /: Skipped$/)
    if (done) inout = 0
  }
  # A GoogleTest case: only what lies between its RUN and FAILED lines.
  function gtest_part(s,   a, n, i, keep, r) {
    if (s !~ /\[ RUN      \]/) return s
    n = split(s, a, "\n"); r = ""; keep = 0
    for (i = 1; i <= n; i++) {
      if (a[i] ~ /^\[ RUN      \]/) keep = 1
      if (keep) r = r a[i] "\n"
      if (keep && a[i] ~ /^\[  FAILED  \]/) break
    }
    return r
  }
  /<\/testcase>/ {
    if (status == "fail") { failed++; failures = failures "\n==== FAILED: " name "\n" gtest_part(out) }
    else if (status == "notrun") {
      if (out ~ /Skipped/) { skipped++; skips = skips "skipped: " name ": " (reason == "" ? "(no reason given)" : reason) "\n" }
      else { failed++; failures = failures "\n==== NOT RUN: " name "\n" out }
    }
  }
  END {
    printf "%s", failures
    if (failures != "") print ""
    printf "%s", skips
    # The closing line in the plain form CI tools read ("N passed, N failed, N skipped").
    printf "test: %d tests in %s s\n", total, secs
    printf "test: %d passed, %d failed, %d skipped\n", passed, failed, skipped
  }' "$junit"
exit $rc
