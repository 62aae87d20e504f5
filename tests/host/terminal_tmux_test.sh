#!/usr/bin/env bash
# The terminal frontend in a real terminal (tmux): a picture shown in half blocks is fitted
# again and drawn whole after every resize of the terminal, larger and smaller.
#   terminal_tmux_test.sh PIXORAM MAKEPICS
set -u
pixoram=$(realpath "$1") makepics=$(realpath "$2")
if ! command -v tmux >/dev/null; then
  echo "terminal test: Skipped"
  echo "tmux is not installed (make test installs it)"
  exit 77
fi
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
scratch=$(mktemp -d)
socket="pt-terminal-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$scratch"' EXIT
"$makepics" "$scratch/pics" >/dev/null || { echo "FAIL: makepics"; exit 1; }

# The rows of the pane that hold half blocks, and the most half blocks in one of them.
picture_rows() { tmux -L "$socket" capture-pane -p -t t | grep -c '▀'; }
picture_columns() {
  tmux -L "$socket" capture-pane -p -t t | awk '{ n = gsub(/▀/, "&"); if (n > m) m = n } END { print m + 0 }'
}
# Waits until the pane shows the picture at rows x columns (4:3, a cell two pixels tall).
expect_picture() {
  local width=$1 height=$2 rows columns
  local w=$width h=$((width * 3 / 4))
  if [ "$h" -gt $((height * 2)) ]; then h=$((height * 2)); w=$((h * 4 / 3)); fi
  h=$((h + (h & 1)))
  [ "$h" -gt $((height * 2)) ] && h=$((h - 2))
  rows=$((h / 2)) columns=$w
  for _ in $(seq 50); do
    [ "$(picture_rows)" -eq "$rows" ] && [ "$(picture_columns)" -eq "$columns" ] && return 0
    sleep 0.1
  done
  fail "$3: ${width}x${height} shows $(picture_rows) rows of up to $(picture_columns) half blocks, not $rows of $columns"
}

tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 -s t \
  "cd '$scratch/pics' && TERM=xterm-256color '$pixoram' --display=terminal fractal.gif; sleep 60"
expect_picture 100 30 "at start"
for size in 120x40 60x20 100x30 80x50; do
  tmux -L "$socket" resize-window -t t -x "${size%x*}" -y "${size#*x}"
  expect_picture "${size%x*}" "${size#*x}" "after a resize"
done

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
