#!/usr/bin/env bash
# The layers' rule: dependencies point down only (apps -> viewer, manager -> shared ->
# platform). Fails, naming each offending line, when a file of platform/ includes a header
# of shared/, viewer/, manager/ or apps/, or a file of shared/ one of viewer/, manager/ or
# apps/.
set -uo pipefail
cd "$(dirname "$0")/.."
bad=0
check() {  # check FOLDER FORBIDDEN-PREFIX...
  local folder=$1
  shift
  local pattern
  pattern=$(printf '%s|' "$@")
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](${pattern%|})/"
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
           "$pattern" "$folder" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "layering: $folder/ must not include $*:"
    echo "$hits" | sed 's/^/  /'
    bad=1
  fi
}
check platform shared viewer manager apps
check shared viewer manager apps
if [ "$bad" -eq 0 ]; then echo "layering: platform/ and shared/ include nothing from above them"; fi
exit $bad
