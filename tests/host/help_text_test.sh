#!/usr/bin/env bash
# The executables' --help as a person reads it in an 80-column terminal: every line fits,
# no line holds a lone word cut off the sentence above it, and the usage line offers a DOS
# command line only to a program that reads one.
set -u
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

check() {
  local exe=$1 usage=$2 help
  help=$("$exe" --help) || fail "$exe --help ended with status $?"
  [ "$(printf '%s\n' "$help" | head -1)" = "$usage" ] ||
    fail "$exe: usage line is \"$(printf '%s\n' "$help" | head -1)\", not \"$usage\""
  while IFS= read -r line; do
    [ ${#line} -le 80 ] || fail "$exe: line longer than 80 columns: $line"
    # An unindented line of one word (not a heading) is the tail of a line wrapped badly.
    if [[ $line =~ ^[^\ ]+$ && ! $line =~ :$ ]]; then fail "$exe: a lone word on a line: \"$line\""; fi
  done <<<"$help"
}

check "$1" "Usage: pixoram [HOST OPTIONS] [DOS COMMAND LINE]"
check "$2" "Usage: tam [HOST OPTIONS]"
[ "$failures" -eq 0 ] && echo "help texts fit 80 columns"
exit "$((failures > 0))"
