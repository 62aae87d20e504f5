#!/usr/bin/env bash
# The layers' rule: dependencies point down only (apps -> viewer, manager -> shared ->
# platform). Fails, naming each offending line, when a file of platform/ includes a header
# of shared/, viewer/, manager/ or apps/, or a file of shared/ one of viewer/, manager/ or
# apps/; when viewer/ and manager/ include each other; and when a subfolder of viewer/ or
# manager/ includes one it may not (a back arrow, or an arrow the table below does not
# hold).
set -uo pipefail
cd "$(dirname "$0")/.."

# The layers inside each program, from the bottom up: "SUBFOLDER: the subfolders it may
# include". A subfolder may include only subfolders listed before it, and every subfolder
# of the program needs its line.
viewer_layers=(
  "core:"
  "display: core"
  "info: core"
  "decoders: core display info"
  "palette: core decoders display"
  "control: core decoders display info palette"
)
manager_layers=(
  "core:"
  "chooser:"
  "boxes: core"
  "fileops: boxes core"
  "settings: boxes core fileops"
  "help: core"
  "batch: boxes chooser core fileops"
  "find: batch boxes chooser core"
  "shell: batch boxes core find settings"
)

# Back arrows the code has today, allowed for now: "FILE -> PROGRAM/SUBFOLDER". Remove a
# line when the include goes; a line no file needs any more fails the check.
allowed_for_now=(
)

sources=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc')
bad=0
check() {  # check FOLDER FORBIDDEN-PREFIX...
  local folder=$1
  shift
  local pattern
  pattern=$(printf '%s|' "$@")
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](${pattern%|})/"
  local hits
  hits=$(grep -rnE "${sources[@]}" "$pattern" "$folder" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "layering: $folder/ must not include $*:"
    echo "$hits" | sed 's/^/  /'
    bad=1
  fi
}
check platform shared viewer manager apps
check shared viewer manager apps
check viewer manager apps
check manager viewer apps

declare -A allowed_used=()
for a in "${allowed_for_now[@]}"; do allowed_used[$a]=0; done

check_layers() {  # check_layers PROGRAM LAYER-LINE...
  local program=$1
  shift
  local -A below=() may=()
  local seen="" line sub deps d
  # The table itself: each subfolder once, including only subfolders listed before it.
  for line in "$@"; do
    sub=${line%%:*}
    deps=${line#*:}
    for d in $deps; do
      if [ -z "${below[$d]:-}" ]; then
        echo "layering: the table of $program/ lets $sub/ include $d/, which is not below it"
        bad=1
      fi
    done
    may[$sub]=" $deps "
    below[$sub]=1
    seen="$seen $sub"
  done
  for d in "$program"/*/; do
    d=${d%/}
    sub=${d#"$program"/}
    if [ -z "${may[$sub]:-}" ]; then
      echo "layering: $program/$sub/ has no line in the table of $program/'s layers"
      bad=1
    fi
  done
  # Every include of another subfolder of the program.
  local hits hit file target arrow
  hits=$(grep -rnoE "${sources[@]}" \
           "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$program/[A-Za-z0-9_]+/" "$program" \
           2>/dev/null)
  local -a wrong=()
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}
    sub=${file#"$program"/}
    sub=${sub%%/*}
    target=${hit##*\"$program/}
    target=${target%/}
    [ "$target" = "$sub" ] && continue
    [ -n "${may[$sub]:-}" ] || continue
    case "${may[$sub]}" in *" $target "*) continue ;; esac
    arrow="$file -> $program/$target"
    if [ -n "${allowed_used[$arrow]+x}" ]; then
      allowed_used[$arrow]=1
      continue
    fi
    wrong+=("  $(grep -nE "#[[:space:]]*include[[:space:]]*\"$program/$target/" "$file" | head -1 |
                sed "s|^|$file:|")")
  done <<< "$hits"
  if [ ${#wrong[@]} -gt 0 ]; then
    echo "layering: a subfolder of $program/ includes one its line of the table does not allow:"
    printf '%s\n' "${wrong[@]}" | sort -u
    bad=1
  fi
}
check_layers viewer "${viewer_layers[@]}"
check_layers manager "${manager_layers[@]}"

stale=()
for a in "${allowed_for_now[@]}"; do
  [ "${allowed_used[$a]}" -eq 1 ] || stale+=("  $a")
done
if [ ${#stale[@]} -gt 0 ]; then
  echo "layering: allowed_for_now holds arrows no file has any more; remove them:"
  printf '%s\n' "${stale[@]}"
  bad=1
fi

if [ "$bad" -eq 0 ]; then
  echo "layering: platform/ and shared/ include nothing from above them"
  echo "layering: viewer/ and manager/ include nothing of each other"
  echo "layering: the subfolders of viewer/ and manager/ include only the layers below them" \
       "(${#allowed_for_now[@]} back arrows allowed for now)"
fi
exit $bad
