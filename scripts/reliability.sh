#!/usr/bin/env bash
# The reliability campaign: tam driven by seeded random key and mouse scripts over a world
# of several drives, every file checked by its sha256 before and after each run.
#
#   scripts/reliability.sh [RUNS [SEED [EVENTS [FIRST]]]]
#
# defaults: 200 runs, seed 1, 300 events a script, from run 0; a failing run is replayed
# alone by the line the script prints for it (RUNS 1 and FIRST its number).
#
# Environment: TAM (default build/bin/tam), KEEP=1 keeps the world folder of the last run.
#
# The world: C: (the start folder: TAM.PAL in upper case, a folder PICS with case twins
# UPPER.GIF, Upper.Gif and upper.gif, a long name, a read-only RO.PCX, a user file named
# TAMPAL.$$$, a subfolder, a link inside and a link out of the mount), D: (a second folder
# of case variants), R: (read-only), A: (a floppy). Run as root, the script first enters a
# mount namespace of its own (unshare -m; nothing outlives it) and adds G: (C:\PICS bound
# to a second host path) and T: (a 256 KB tmpfs that fills in the middle of a copy); when
# that cannot be done the two drives are left out and it says so.
#
# A run fails on: an exit status other than 0, 3, 4 or 5 (a crash, a hang cut by the time
# cap is 4 and is counted apart); a sanitizer report on standard error; a file whose bytes
# match no file that existed before (half-written or mixed; batch files and TAM.PAL, which
# tam writes anew, are left out); a temporary file left behind; a world file changed outside
# the drives; content gone without a confirmed delete or replace. The screen is kept after
# every line of the script: content may go only in a run whose screens showed Delete's own
# question (" Confirm to Delete files ", not the one after a move, which must never lose
# the only copy of anything), or when its file still stands under its name with other bytes
# after a "File already exist's" question (a replace the user confirmed). Such runs are
# counted, and listed with VERBOSE=1 for review.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
seed=${2:-1}
events=${3:-300}
first=${4:-0}
tam=${TAM:-build/bin/tam}
[ -x "$tam" ] || { echo "reliability: $tam not built (make build)"; exit 2; }
tam=$(realpath "$tam")

if [ "$(id -u)" = 0 ] && [ -z "${RELIABILITY_IN_NS:-}" ]; then
  if unshare -m --propagation private true 2>/dev/null; then
    RELIABILITY_IN_NS=1 exec unshare -m --propagation private "$0" "$@"
  fi
  echo "reliability: no mount namespace of our own (unshare -m refused): G: and T: left out"
fi
mounts=no
if [ -n "${RELIABILITY_IN_NS:-}" ]; then mounts=yes; fi
if [ "$mounts" = no ] && [ "$(id -u)" != 0 ]; then echo "reliability: not root: G: (bind mount) and T: (tmpfs) left out"; fi

scratch=$(mktemp -d /tmp/reliability.XXXXXX)
cleanup() {
  if [ "$mounts" = yes ]; then umount "$scratch/world/g" 2>/dev/null || true; umount "$scratch/world/t" 2>/dev/null || true; fi
  if [ -z "${KEEP:-}" ]; then chmod -R u+w "$scratch" 2>/dev/null || true; rm -rf "$scratch"; else echo "world kept in $scratch"; fi
}
trap cleanup EXIT

# A file's bytes: its name and a size, so every file is different and the world the same on
# every machine.
content() { (set +o pipefail; yes "$1 $2" | head -c "$2"); }

make_world() {
  local w=$1
  if [ "$mounts" = yes ]; then umount "$w/g" 2>/dev/null || true; umount "$w/t" 2>/dev/null || true; fi
  chmod -R u+w "$w" 2>/dev/null || true
  rm -rf "${w:?}"/*
  mkdir -p "$w/c/PICS/OLD" "$w/d" "$w/r" "$w/a" "$w/g" "$w/t" "$w/outside"
  content TAM.PAL 39 > "$w/c/TAM.PAL"
  content UPPER.GIF 30000 > "$w/c/PICS/UPPER.GIF"
  content Upper.Gif 31000 > "$w/c/PICS/Upper.Gif"
  content upper.gif 32000 > "$w/c/PICS/upper.gif"
  content FRACTAL.GIF 120000 > "$w/c/PICS/FRACTAL.GIF"
  content holiday-1993.tiff 50000 > "$w/c/PICS/holiday-1993.tiff"
  content ro.pcx 9000 > "$w/c/PICS/ro.pcx"; chmod 444 "$w/c/PICS/ro.pcx"
  content 'TAMPAL.$$$' 100 > "$w/c/PICS/TAMPAL.\$\$\$"
  content old.gif 7000 > "$w/c/PICS/OLD/old.gif"
  ln -s OLD "$w/c/PICS/latest"
  content secret 500 > "$w/outside/secret.gif"
  ln -s "$w/outside/secret.gif" "$w/c/PICS/out.gif"
  content Photo.GIF 11000 > "$w/d/Photo.GIF"
  content PHOTO.gif 12000 > "$w/d/PHOTO.gif"
  content photo.gif 13000 > "$w/d/photo.gif"
  content d-long-name.pcx 14000 > "$w/d/d-long-name.pcx"
  content SHOW.BAT 60 > "$w/d/SHOW.BAT"
  content r.gif 15000 > "$w/r/r.gif"
  content a.gif 16000 > "$w/a/a.gif"
  if [ "$mounts" = yes ]; then
    mount --bind "$w/c/PICS" "$w/g"
    mount -t tmpfs -o size=256k tmpfs "$w/t"
    content t.gif 100000 > "$w/t/t.gif"
  fi
}

# Every regular file under the world (links not followed), as "hash path".
hashes() { (cd "$1" && find . -path ./g -prune -o -type f -print0 | sort -z | xargs -0r sha256sum); }

keys=(Up Down Left Right Up Down Tab Tab Shift-Tab Enter Enter Ins Ins Home End PgUp PgDn Esc Esc
      y y n Space F1 Alt-S Del Backspace)
destinations=('G:\' 'G:\FRACTAL.GIF' 'C:\PICS\UPPER.GIF' 'C:\PICS\UPPER~1.GIF' 'T:\' 'R:\' 'A:\'
              'D:\' 'D:\PHOTO.GIF' 'C:\PICS\RO.PCX\' 'C:\PICS\RO.PCX' '..\' 'C:\TAM.PAL'
              'C:\PICS\TAMPAL.$$$' 'D:\SHOW.BAT' 'C:\PICS\OLD' 'c:/pics/fractal.gif')

make_script() {
  local n=$1 shots=$2 i r
  for ((i = 0; i < n; i++)); do
    ((i == 0)) || echo "shot $shots/$i.txt"
    r=$((RANDOM % 100))
    if ((r < 70)); then
      echo "key ${keys[RANDOM % ${#keys[@]}]}"
    elif ((r < 80)); then
      echo "type ${destinations[RANDOM % ${#destinations[@]}]}"
    elif ((r < 95)); then
      # Mostly on the buttons and the left box's rows, where the file operations start.
      local x y b=left where=$((RANDOM % 20))
      if ((where < 9)); then
        x=$(( (RANDOM % 2 ? 24 : 42) + RANDOM % 12 )); y=$((5 + 2 * (RANDOM % 8)))
        if ((x >= 42 && y == 19)); then y=17; fi  # not Exit Program: the run would end
      elif ((where < 17)); then
        x=$((3 + RANDOM % 14)); y=$((6 + RANDOM % 13))
        if ((RANDOM % 2)); then b=right; fi
      else
        x=$((RANDOM % 80)); y=$((RANDOM % 25))
      fi
      echo "mouse $x $y $b"
      echo "mouse $x $y none"
    else
      echo "ticks $((RANDOM % 20 + 1))"
    fi
  done
}

world=$scratch/world
mkdir -p "$world"
failed=0 reviewed=0 capped=0
declare -A statuses=()
for ((run = first; run < first + runs; run++)); do
  RANDOM=$((seed * 100003 + run))
  make_world "$world"
  rm -rf "$scratch/shots"; mkdir -p "$scratch/shots"
  make_script "$events" "$scratch/shots" > "$scratch/script.txt"
  hashes "$world" > "$scratch/before"
  drives=(--drive "D=$world/d" --drive "R=$world/r:ro" --set "floppy.a=$world/a")
  if [ "$mounts" = yes ]; then drives+=(--drive "G=$world/g" --drive "T=$world/t"); fi
  status=0
  (cd "$world/c" && timeout 120 "$tam" --display=none "${drives[@]}" --set time_cap_s=900 \
     --set mouse=yes --script="$scratch/script.txt" >"$scratch/out" 2>"$scratch/err") || status=$?
  hashes "$world" > "$scratch/after"
  replay="scripts/reliability.sh 1 $seed $events $run"
  problem=""
  statuses[$status]=$(( ${statuses[$status]:-0} + 1 ))
  case $status in 0|3|5) ;; 4) capped=$((capped + 1)) ;; *) problem+=" exit status $status;" ;; esac
  if grep -qE 'AddressSanitizer|runtime error:|LeakSanitizer' "$scratch/err"; then problem+=" sanitizer report;"; fi
  # Files whose bytes existed nowhere before.
  new_bad=$(awk 'NR == FNR { seen[$1] = 1; next }
                 !($1 in seen) && $2 !~ /\.(bat|BAT)$/ && $2 !~ /\/[Tt][Aa][Mm]\.[Pp][Aa][Ll]$/ { print $2 }' \
            "$scratch/before" "$scratch/after")
  if [ -n "$new_bad" ]; then problem+=" bytes that existed nowhere before: $(echo $new_bad);"; fi
  temps=$(cd "$world" && find . -path ./g -prune -o -type f \( -iname 'tam$*' -o -iname '~pal*' \) -print)
  if [ -n "$temps" ]; then problem+=" temporary files left: $(echo $temps);"; fi
  if [ "$(sha256sum < "$world/outside/secret.gif")" != "$(content secret 500 | sha256sum)" ]; then problem+=" a file outside the drives changed;"; fi
  if [ -n "$problem" ]; then
    failed=$((failed + 1))
    echo "FAIL run $run:$problem"
    echo "  replay: $replay"
    cp "$scratch/script.txt" "$scratch/failed-$run.txt"
    KEEP=1
  fi
  # Content gone (batch files and TAM.PAL aside, which tam writes anew): explained by a
  # Delete whose question was shown, or by a confirmed replace of its own file.
  gone=$(awk 'NR == FNR { now[$1] = 1; next }
              !($1 in now) && $2 !~ /\.(bat|BAT)$/ && $2 !~ /\/[Tt][Aa][Mm]\.[Pp][Aa][Ll]$/ { print $2 }' \
         "$scratch/after" "$scratch/before")
  if [ -n "$gone" ]; then
    deleted=no replaced=no
    if grep -qsF " Confirm to Delete files " "$scratch"/shots/*.txt; then deleted=yes; fi
    if grep -qsF "File already exist's" "$scratch"/shots/*.txt; then replaced=yes; fi
    unexplained=""
    for path in $gone; do
      [ "$deleted" = yes ] && continue
      if [ "$replaced" = yes ] && awk -v p="$path" '$2 == p { found = 1 } END { exit !found }' "$scratch/after"; then
        continue
      fi
      unexplained+=" $path"
    done
    if [ -n "$unexplained" ]; then
      failed=$((failed + 1))
      echo "FAIL run $run: content lost without a confirmed delete or replace:$unexplained"
      echo "  replay: $replay"
      cp "$scratch/script.txt" "$scratch/failed-$run.txt"
      KEEP=1
    else
      reviewed=$((reviewed + 1))
      if [ -n "${VERBOSE:-}" ]; then echo "review run $run: gone: $(echo $gone)  replay: $replay"; fi
    fi
  fi
done
for k in "${!statuses[@]}"; do echo "exit status $k: ${statuses[$k]} runs"; done
echo "reliability: $runs runs of $events events from seed $seed (mounts: $mounts): $failed failed," \
     "$capped ended by the time cap, $reviewed lost some content to a confirmed delete or replace (VERBOSE=1 lists them)"
[ "$failed" = 0 ]
