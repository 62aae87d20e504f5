#!/usr/bin/env bash
# The README's recipes, taken from README.md itself so that the two cannot drift: each
# indented block after a line "<!-- recipe: PROGRAM NAME -->" runs as the README says, in a
# folder laid out as `make demo` leaves build/demo, and what it made is checked here.
#   readme_recipes_test.sh README.md TAM PIXORAM MAKEPICS
set -u
readme=$1 tam=$(realpath "$2") pixoram=$(realpath "$3") makepics=$(realpath "$4")
source "$(dirname "$0")/../common/shell_checks.sh"
unset DISPLAY WAYLAND_DISPLAY

# The block of a recipe, its four-space indent taken off.
recipe() {
  awk -v want="<!-- recipe: $1 -->" '
    $0 == want { taking = 1; next }
    taking && /^    / { print substr($0, 5); seen = 1; next }
    taking && seen { exit }
  ' "$readme"
}

# build/demo as make demo leaves it, the programs in build/bin.
mkdir -p "$scratch/build/bin" "$scratch/build/demo"
ln -s "$tam" "$scratch/build/bin/tam"
ln -s "$pixoram" "$scratch/build/bin/pixoram"
"$makepics" "$scratch/build/demo/pictures" >/dev/null || fail "makepics"

# Save Batch with the keyboard: tam's script, run from build/demo.
recipe "tam save-batch" >"$scratch/save.script"
[ -s "$scratch/save.script" ] || fail "README.md has no tam save-batch recipe"
(cd "$scratch/build/demo" && ../bin/tam --script="$scratch/save.script" >"$scratch/tam.out" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "the save-batch recipe ends with status $rc: $(tail -n 3 "$scratch/tam.out")"
show="$scratch/build/demo/pictures/show.bat"
want=$'PIXORAM C:\\PICTURES\\fractal.gif \r\nPIXORAM C:\\PICTURES\\rings.tif \r'
if [ ! -f "$show" ]; then
  fail "the save-batch recipe wrote no pictures/show.bat"
elif [ "$(cat "$show")" != "$want" ]; then
  fail "pictures/show.bat reads: $(od -c "$show" | head -5)"
fi

# The show run as the README says, headless: a key ends each picture.
command=$(recipe "pixoram show")
case "$command" in
  *"../bin/pixoram --batch pictures/show.bat"*) ;;
  *) fail "the pixoram show recipe is not the batch run this test knows: $command" ;;
esac
printf 'shot %s\nkey Space\nshot %s\nkey Space\n' "$scratch/one.png" "$scratch/two.png" >"$scratch/show.script"
headless=${command/..\/bin\/pixoram/..\/bin\/pixoram --script=$scratch\/show.script}
(cd "$scratch" && bash -c "$headless" >"$scratch/show.out" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "the show ends with status $rc: $(cat "$scratch/show.out")"
[ -s "$scratch/one.png" ] && [ -s "$scratch/two.png" ] || fail "the show did not show two pictures"
grep -qi 'not found\|error' "$scratch/show.out" && fail "the show says: $(cat "$scratch/show.out")"

finish
