#!/usr/bin/env bash
# --record on the executables' command line: a bad ending or an unwritable place is one line
# and status 2 before anything runs; a headless recording is written whole and says nothing
# unasked; a run ended by a signal leaves no recording and no temporary behind; a run
# without --record maps neither giflib's writer module nor FFmpeg.
set -u
pixoram=$1
tam=$2
source "$(dirname "$0")/../common/shell_checks.sh"
cd "$scratch"

# One line, status 2, nothing made.
expect_refused() {  # expect_refused LINE ARGS...
  local want=$1
  shift
  local err status
  err=$("$@" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 2 ] || fail "$* ended with status $status, not 2"
  [ "$err" = "$want" ] || fail "$*: said \"$err\", not \"$want\""
}
expect_refused 'pixoram: --record writes a .gif, .mp4 or .webm file, not "show.avi"' \
  "$pixoram" --display=none --record=show.avi /?
expect_refused 'tam: --record writes a .gif, .mp4 or .webm file, not "show"' \
  "$tam" --display=none --record=show
expect_refused 'pixoram: cannot write the recording no/show.gif: No such file or directory' \
  "$pixoram" --display=none --record=no/show.gif /?
[ -z "$(ls -A)" ] || fail "a refused recording left $(ls -A)"

# A headless run of the help pages, answered by --screenshot's Esc, recorded whole.
"$pixoram" --screenshot=help.txt --record=help.gif /? 2>err.txt
status=$?
[ "$status" -eq 0 ] || fail "the recorded help run ended with status $status: $(cat err.txt)"
[ -s help.gif ] && [ "$(head -c 6 help.gif)" = "GIF89a" ] || fail "help.gif is not a GIF"
[ ! -s err.txt ] || fail "a recording of 256 colours said: $(cat err.txt)"
ls -A | grep -q '\.part$' && fail "a temporary was left: $(ls -A)"

# A slide show of 999-second waits, recorded: it runs for hours of virtual time, so it is
# still running when a signal comes. Sets pid once the recording is under way (its
# temporary is there), however long the start takes on a loaded machine.
"$(dirname "$pixoram")/makepics" pictures >/dev/null
start_long_recording() {  # start_long_recording FILE
  "$pixoram" --display=none --record="$1" --set time_cap_s=1000000 --drive D=pictures 'D:\*.*' /t999 \
    2>/dev/null &
  pid=$!
  for _ in $(seq 300); do
    ls -A | grep -q '\.part$' && return
    sleep 0.1
  done
  fail "the recording had not begun after 30 s: $(ls -A)"
}

# A signal: the run ends with 143 and no recording is left.
start_long_recording stop.gif
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 143 ] || fail "the signalled run ended with status $status"
[ ! -e stop.gif ] || fail "a run ended by a signal left its recording"
ls -A | grep -q '\.part$' && fail "a temporary was left: $(ls -A)"

# Two signals at once: the second ends the process before the run has unwound, and still
# no temporary is left. (Two different signals, so that the second is not merged into the
# first while that one is pending.)
start_long_recording twice.gif
kill -INT "$pid"
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
[ "$status" -eq 130 ] || [ "$status" -eq 143 ] || fail "the twice signalled run ended with status $status"
[ ! -e twice.gif ] || fail "a run ended by two signals left its recording"
ls -A | grep -q '\.part$' && fail "two signals left a temporary: $(ls -A)"

# Without --record nothing of the recorder is loaded.
opened=$(LD_DEBUG=files "$pixoram" --screenshot=x.txt /? 2>&1 >/dev/null |
  grep -oE 'file=[^ ]*(libpt_record|libgif|libav)[^ ]*' | sort -u || true)
[ -z "$opened" ] || fail "a run without --record opened: $opened"

[ "$failures" -eq 0 ] && echo "--record on the command line: refusals, a whole file, signals"
exit "$((failures > 0))"
