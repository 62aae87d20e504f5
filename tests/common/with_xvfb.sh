#!/usr/bin/env bash
# Runs a command on a virtual X server of its own and exits with the command's status (1,
# with the reason on standard error, when no server could be started).
#   with_xvfb.sh COMMAND [ARGS ...]
#
# The server picks a free display number itself (-displayfd): it takes a number only when
# it holds the lock and every socket of it. xvfb-run -a guesses one from the lock files in
# /tmp instead, and with many tests starting servers at once (two test runs, or a server
# still going away) two of them could end up on one display, where a client is refused.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with_xvfb.sh: Xvfb is not installed" >&2
  exit 1
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/pt-xvfb.XXXXXX")
server=
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# No -auth: the server takes clients of this host only (-nolisten tcp), as xvfb-run's does.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
# The number is written once the server takes connections. A loaded machine can take a
# while to start one: up to a minute.
number=
for _ in $(seq 600); do
  number=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$dir/display")
  [ -n "$number" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "with_xvfb.sh: Xvfb did not start: $(tail -n 5 "$dir/log")" >&2
    server=
    exit 1
  fi
  sleep 0.1
done
if [ -z "$number" ]; then
  echo "with_xvfb.sh: Xvfb gave no display number in 60 s: $(tail -n 5 "$dir/log")" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
exit "$status"
