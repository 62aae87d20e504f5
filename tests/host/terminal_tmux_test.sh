#!/usr/bin/env bash
# The terminal frontend in a real terminal (tmux): a picture shown in half blocks is fitted
# again and drawn whole after every resize of the terminal, larger and smaller; and what a
# terminal run leaves behind when it ends: each message once, on a line of its own.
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

# Every wait below has a deadline in seconds, long enough for a loaded machine: pixoram
# starting in a pane can take seconds there, and only a failure waits it out.
deadline=30
before() { [ "$SECONDS" -lt "$1" ]; }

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
  local until=$((SECONDS + deadline))
  while before "$until"; do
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

tmux -L "$socket" kill-server 2>/dev/null

# The terminal's title names the host file behind the picture shown, long name and all, in
# a slide show too (where DOS shows HOLIDA~1.GIF and HOLIDA~2.GIF); a control character of a
# host name is no terminal command there.
mkdir "$scratch/long"
cp "$scratch/pics/fractal.gif" "$scratch/long/Holiday Photo 1993.gif"
cp "$scratch/pics/rings.gif" "$scratch/long/holiday-1993.gif"
cp "$scratch/pics/mono.gif" "$scratch/long/$(printf 'odd\033]2;x\007name.gif')"
tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 -s t \
  "cd '$scratch/long' && TERM=xterm-256color '$pixoram' --display=terminal '*.GIF' /t1; sleep 60"
# Looked at until every title was seen (each picture is shown for a second).
titles=("pixoram - Holiday Photo 1993.gif" "pixoram - holiday-1993.gif" "pixoram - odd?]2;x?name.gif")
seen=""
until=$((SECONDS + 2 * deadline))
while before "$until"; do
  seen+="$(tmux -L "$socket" display -p -t t '#{pane_title}')"$'\n'
  all=1
  for want in "${titles[@]}"; do printf '%s' "$seen" | grep -qxF "$want" || all=0; done
  [ "$all" -eq 1 ] && break
  sleep 0.05
done
for want in "${titles[@]}"; do
  printf '%s' "$seen" | grep -qxF "$want" || fail "the title never read \"$want\": $(printf '%s' "$seen" | sort -u | tr '\n' '|')"
done
tmux -L "$socket" kill-server 2>/dev/null

# Chosen for want of a display: the note comes once, after the run, and only when a graphics
# screen was drawn coarsely; the viewer's message about a bad file comes once, after the
# terminal is given back, and the shell's next line starts a line of its own.
printf 'GIF89ajunk' >"$scratch/pics/bad.gif"
runs=0
run_to_end() {
  # A server of its own each time: one that is still going away refuses a new session.
  runs=$((runs + 1))
  local socket="$socket-$runs" until=$((SECONDS + deadline))
  # The key is sent until the run has ended, and one can come in just after it: the
  # terminal does not echo it, so that it cannot land in the lines looked at.
  tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 -s t \
    "stty -echo; cd '$scratch/pics' && env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color '$pixoram' $1; echo \"STATUS=\$?\"; sleep 60"
  while before "$until"; do
    tmux -L "$socket" capture-pane -p -t t | grep -q '^STATUS=' && break
    [ -n "${2:-}" ] && tmux -L "$socket" send-keys -t t "$2"
    sleep 0.1
  done
  tmux -L "$socket" capture-pane -p -t t | grep -v '^$'
  tmux -L "$socket" kill-server 2>/dev/null
}
after=$(run_to_end fractal.gif Space)
[ "$(printf '%s\n' "$after" | grep -c 'the screen was shown in this terminal')" -eq 1 ] ||
  fail "after a picture, the no-display note is not there once: $after"
printf '%s\n' "$after" | grep -q '^STATUS=0$' || fail "after a picture: $after"
after=$(run_to_end bad.gif)
[ "$(printf '%s\n' "$after" | grep -c 'Header corrupt, aborting')" -eq 1 ] ||
  fail "the viewer's message is not there once: $after"
printf '%s\n' "$after" | grep -q 'shown in this terminal' && fail "a text-only run got the no-display note: $after"
printf '%s\n' "$after" | grep -q '^STATUS=0$' || fail "the line after the message: $after"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
