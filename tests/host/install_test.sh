#!/usr/bin/env bash
# `make install`'s rules into a scratch DESTDIR, the installed programs run from there, and
# the uninstall that removes exactly what was installed.
#   install_test.sh BUILD SOURCE MAKEPICS
set -u
build=$(realpath "$1") source=$(realpath "$2") makepics=$(realpath "$3")
source "$(dirname "$0")/../common/shell_checks.sh"
dest="$scratch/dest"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# The component keeps its own list (install_manifest_pixoram.txt), leaving the one of a real
# `make install` alone.
if ! DESTDIR="$dest" cmake --install "$build" --prefix /usr --component pixoram >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
usr="$dest/usr"
expected="bin/pixoram bin/tam lib/pixoram/libpt_window.so lib/pixoram/libpt_record_gif.so
lib/pixoram/libpt_record_video.so share/man/man1/pixoram.1 share/man/man1/tam.1
share/bash-completion/completions/pixoram share/bash-completion/completions/tam
share/applications/pixoram.desktop"
for f in $expected; do [ -f "$usr/$f" ] || fail "$f is not installed"; done
installed=$(cd "$usr" && find . -type f | sed 's|^\./||' | sort)
[ "$installed" = "$(printf '%s\n' $expected | sort)" ] || fail "installed files differ: $installed"
for f in bin/pixoram bin/tam; do [ -x "$usr/$f" ] || fail "$f is not executable"; done

# The installed viewer runs from there: a picture, and the window module found in
# ../lib/pixoram (it gets as far as asking the display for a window).
"$makepics" "$scratch/pics" >/dev/null || fail "makepics"
(cd "$scratch/pics" && "$usr/bin/pixoram" --screenshot="$scratch/shot.png" rings.gif >"$scratch/out" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "installed pixoram: status $rc: $(cat "$scratch/out")"
[ -s "$scratch/shot.png" ] || fail "installed pixoram wrote no screenshot"
(cd "$scratch/pics" && "$usr/bin/pixoram" --screenshot="$scratch/shot.txt" --record="$scratch/show.gif" /? >"$scratch/out" 2>&1) ||
  fail "installed pixoram did not record: $(cat "$scratch/out")"
[ -s "$scratch/show.gif" ] || fail "installed pixoram wrote no recording"
"$usr/bin/tam" --version | grep -q '^tam ' || fail "installed tam --version"
err=$(cd "$scratch" && DISPLAY=:nowhere "$usr/bin/pixoram" --display=window 2>&1 >/dev/null)
case "$err" in
  "pixoram: cannot open a window on display :nowhere"*) ;;
  *) fail "installed pixoram did not load its window module: $err" ;;
esac

# The man pages say what the README says, and are well-formed.
for page in pixoram tam; do
  man1="$usr/share/man/man1/$page.1"
  head -1 "$man1" | grep -q "^\.TH $(echo "$page" | tr a-z A-Z) 1" || fail "$page.1 has no .TH line"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$man1" 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done
grep -q 'RUNNING THE VIEWER' "$usr/share/man/man1/pixoram.1" || fail "pixoram.1 lacks the README's viewer section"
grep -q 'RUNNING THE MANAGER' "$usr/share/man/man1/tam.1" || fail "tam.1 lacks the README's manager section"

# Completion of the host options and their values, from the installed program's --help.
completion=$(PATH="$usr/bin:$PATH" bash -c '
  source "$1"
  compopt() { :; }
  t() { COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 )); COMPREPLY=(); _pixoram pixoram; echo "[${COMPREPLY[*]}]"; }
  t pixoram --disp
  t pixoram --display = ""
  t pixoram --machine = ega
  t pixoram --set text_r
  t pixoram pic.gif --d' _ "$usr/share/bash-completion/completions/pixoram")
want="[--display=]
[window terminal none]
[ega ega-mono]
[text_rows=]
[]"
[ "$completion" = "$want" ] || fail "completion: got
$completion"

# The desktop entry opens the three formats with pixoram in a window.
desktop="$usr/share/applications/pixoram.desktop"
grep -qx 'Exec=pixoram --display=window %F' "$desktop" || fail "desktop entry: Exec"
for type in image/gif image/x-pcx image/tiff; do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "desktop entry: no $type"
done

# Uninstalling removes exactly that; anything else in the tree stays.
touch "$usr/share/applications/other.desktop"
sed "s|^|$dest|" "$build/install_manifest_pixoram.txt" >"$scratch/files"
bash "$source/scripts/uninstall.sh" "$scratch/files" "$scratch/elsewhere/usr" >/dev/null 2>&1 &&
  fail "uninstall for another prefix removed something"
[ -f "$usr/bin/pixoram" ] || fail "uninstall for another prefix removed pixoram"
bash "$source/scripts/uninstall.sh" "$scratch/files" "$usr" >/dev/null || fail "uninstall failed"
left=$(cd "$usr" && find . -type f | sed 's|^\./||')
[ "$left" = "share/applications/other.desktop" ] || fail "after uninstall: $left"
[ -d "$usr/lib/pixoram" ] && fail "uninstall left lib/pixoram"

finish
