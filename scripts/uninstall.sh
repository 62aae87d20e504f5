#!/usr/bin/env bash
# Removes what the last `make install` wrote, as its list of files names them (DESTDIR
# included), and the folder of our own it made (lib/pixoram); nothing else. Asked for
# another PREFIX or DESTDIR than that install used, it removes nothing and says where the
# install went.
#   uninstall.sh FILE-LIST DESTDIR+PREFIX
set -euo pipefail
manifest=$1 root=${2%/}
if [ ! -s "$manifest" ]; then
  echo "uninstall: no record of an install ($manifest is missing): nothing removed" >&2
  exit 1
fi
mapfile -t files <"$manifest"
for f in "${files[@]}"; do
  case "$f" in
    "$root"/*) ;;
    *)
      echo "uninstall: the last install went to ${f%/*}, not under $root: nothing removed" >&2
      echo "uninstall: give the PREFIX and DESTDIR it was made with" >&2
      exit 1 ;;
  esac
done
removed=0
for f in "${files[@]}"; do
  if [ -e "$f" ] || [ -L "$f" ]; then
    rm -f -- "$f"
    removed=$((removed + 1))
  fi
done
rmdir -- "$root/lib/pixoram" 2>/dev/null || true
echo "uninstall: removed $removed files from $root"
