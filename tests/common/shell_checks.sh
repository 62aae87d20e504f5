# What the shell tests share, sourced at their start: fail() counts a failed check and says
# it, $scratch is a folder of the test's own removed when it ends, and finish ends the test
# with "all passed" or the status of a failure.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
finish() {
  [ "$failures" -eq 0 ] && echo "all passed"
  exit $((failures > 0))
}
