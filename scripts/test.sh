#!/usr/bin/env bash
# Runs the tests of a build folder and prints a short account: one line while they run,
# every failure in full, the reason each skipped test gives, and a summary line.
#   scripts/test.sh [BUILD] [JOBS] [extra ctest arguments ...]
set -uo pipefail
build=${1:-build}
jobs=${2:-$(nproc)}
shift $(( $# < 2 ? $# : 2 ))
junit="$build/ctest-junit.xml"
# ctest's own account of the run (what it printed, errors and all): kept beside the report,
# which holds neither why a test failed (a timeout, a crash) nor what stopped a run early.
log="$build/ctest.log"
rm -f "$junit" "$log"
count=$(ctest --test-dir "$build" -N "$@" 2>/dev/null | sed -n 's/^Total Tests: //p')
echo "test: running ${count:-the} tests in $build ..."
start=$(date +%s.%N)
ctest --test-dir "$build" -j "$jobs" --output-junit "$(realpath -m "$junit")" "$@" >"$log" 2>&1
rc=$?
end=$(date +%s.%N)
# ctest's closing lines when the tests did not all pass, or all of it when it said little.
ctest_said() {
  if grep -q '^The following tests' "$log"; then
    sed -n '/^The following tests/,$p' "$log"
  elif [ "$(wc -l <"$log")" -le 40 ]; then
    cat "$log"
  else
    echo "(the last 40 of $(wc -l <"$log") lines)"
    tail -n 40 "$log"
  fi
}
if [ ! -s "$junit" ]; then
  # A run stopped before its tests: most often a test executable that could not list them.
  echo "test: ctest wrote no report (status $rc); it said (all of it in $log):"
  ctest_said
  echo "test: no tests run, status $rc"
  exit $(( rc ? rc : 1 ))
fi
# Why each test failed, as ctest names it: "Failed", "Timeout", "SEGFAULT", "Not Run" ...
# (from its list "  12 - Name (Why)"; a name can hold parentheses, the reason cannot).
reasons="$build/ctest-reasons.txt"
sed -n '/^The following tests/,$s/^[[:space:]]*[0-9][0-9]* - \(.*\) (\([^()]*\))$/\2\t\1/p' "$log" >"$reasons"
# The report holds each test's name, status and output; XML's five entities are undone.
awk -v secs="$(printf '%.1f' "$(echo "$end - $start" | bc 2>/dev/null || echo 0)")" -v reasons="$reasons" '
  BEGIN {
    FS = "\n"
    while ((getline line < reasons) > 0) { t = index(line, "\t"); why[substr(line, t + 1)] = substr(line, 1, t - 1) }
    FS = " "
  }
  function unxml(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s);
    gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s); return s
  }
  /<testcase / {
    match($0, /name="[^"]*"/); name = unxml(substr($0, RSTART + 6, RLENGTH - 7))
    match($0, /status="[^"]*"/); status = substr($0, RSTART + 8, RLENGTH - 9)
    match($0, /time="[^"]*"/); took = substr($0, RSTART + 6, RLENGTH - 7)
    total++; out = ""; inout = 0; reason = ""; prev_skip = 0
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
    if (status == "fail") {
      failed++; failed_names = failed_names "  " name "\n"
      failures = failures "\n==== FAILED: " name " (" (name in why ? why[name] : "Failed") sprintf(", %.1f s", took) ")\n" gtest_part(out)
    }
    else if (status == "notrun") {
      if (out ~ /Skipped/) { skipped++; skips = skips "skipped: " name ": " (reason == "" ? "(no reason given)" : reason) "\n" }
      else { failed++; failed_names = failed_names "  " name "\n"; failures = failures "\n==== NOT RUN: " name "\n" out }
    }
  }
  END {
    printf "%s", failures
    if (failures != "") print ""
    printf "%s", skips
    # The names again where the summary is read, however long the failures above were.
    if (failed) printf "test: failed:\n%s", failed_names
    # The closing line in the plain form CI tools read ("N passed, N failed, N skipped").
    printf "test: %d tests in %s s\n", total, secs
    printf "test: %d passed, %d failed, %d skipped\n", passed, failed, skipped
    exit failed ? 1 : 0
  }' "$junit"
counted=$?
# A failed run whose report names no failure (ctest stopped partway, or failed the run for
# a reason of its own): what ctest said is the account.
if [ "$rc" -ne 0 ] && [ "$counted" -eq 0 ]; then
  echo "test: ctest ended with status $rc but its report names no failed test; it said (all of it in $log):"
  ctest_said
fi
exit $rc
