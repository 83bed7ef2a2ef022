#!/bin/bash
# Runs haventide-cli's reading commands, and set and apply where they write nothing, on the same
# synthetic saves with the Linux program and with the Windows program of BUILD_DIR (under
# Wine), and fails on any byte of difference in what they print or in their exit status. The
# Linux program is built in BUILD_DIR/linux.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:?usage: scripts/windows-compare.sh BUILD_DIR}")
run_windows=$PWD/scripts/windows-run.sh
linux=$build/linux
cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHAVENTIDE_WIDGETS=OFF >/dev/null
cmake --build "$linux" -j "${HAVENTIDE_JOBS:-$(nproc)}" --target haventide-cli make-sample-save >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The saves: the sample, the largest save, the sample with a changed ship and a changed
# kontor, and a damaged copy that check and diff have much to say about.
"$linux/tools/make-sample-save/make-sample-save" "$work/sample.gam" >/dev/null
"$linux/tools/make-sample-save/make-sample-save" --largest "$work/largest.gam" >/dev/null
cp "$work/sample.gam" "$work/changed.gam"
"$linux/cli/haventide-cli" set --no-backup "$work/changed.gam" 'ship[1].cannons=12' \
  'kontor[2].Holz=max' 'player[3].allBuildings=true' >/dev/null
cp "$work/sample.gam" "$work/damaged.gam"
for offset in 300 2000 4000 6000 9000; do
  printf '\377\377\377' | dd of="$work/damaged.gam" bs=1 seek=$offset conv=notrunc status=none
done

compared=0 differing=0
compare() { # the command's arguments, saves named by their file in the work folder
  local args=() a
  for a in "$@"; do [ -f "$work/$a" ] && args+=("$(basename "$a")") || args+=("$a"); done
  local linux_status=0 windows_status=0
  (cd "$work" && "$linux/cli/haventide-cli" "${args[@]}") >"$work/linux.out" || linux_status=$?
  (cd "$work" && "$run_windows" "$build/cli/haventide-cli.exe" "${args[@]}") >"$work/windows.out" ||
    windows_status=$?
  compared=$((compared + 1))
  if [ "$linux_status" != "$windows_status" ] || ! cmp -s "$work/linux.out" "$work/windows.out"; then
    differing=$((differing + 1))
    echo "differs: haventide-cli ${args[*]} (exit $linux_status on Linux, $windows_status on Windows)"
    diff <(od -c "$work/linux.out") <(od -c "$work/windows.out") | head -10 || true
  fi
}

for save in sample.gam largest.gam changed.gam damaged.gam; do
  compare info "$save"
  compare dump "$save"
  compare dump "$save" --json
  compare check "$save"
  compare check "$save" --json
done
compare diff sample.gam changed.gam
compare diff sample.gam changed.gam --json
compare diff sample.gam damaged.gam
compare diff sample.gam damaged.gam --json
compare diff largest.gam sample.gam
compare set --dry-run changed.gam 'ship[2].owner=Pirat' 'castle[1].sword=9'
compare set --dry-run sample.gam 'ship[*].cannons=0'
compare set --dry-run sample.gam 'kontor[label=Nord*].Holz+=5'
# apply: records in both JSON forms, with a name, a code, the dump's object, a value stored
# changed and a value expected that the save does not hold; the dump of a save applied back
# onto it, which writes nothing.
cat >"$work/records.json" <<'JSON'
{"ships": [{"entry": 1, "cannons": 12, "owner": "Pirat"},
           {"entry": 2, "class": {"code": 28, "name": "Big Warship"}}],
 "kontors": [{"label": "Nordhafen", "Holz": 999}],
 "castles": [{"entry": 1, "area3": {"training": 50}}]}
JSON
cat >"$work/list.json" <<'JSON'
[{"kind": "player", "entry": 2, "money": 5000, "allBuildings": true},
 {"kind": "yard", "entry": 1, "type": 2}]
JSON
cat >"$work/expect.json" <<'JSON'
[{"kind": "ship", "entry": 1, "expect": {"cannons": 99, "label": "Nobody"}, "cannons": 1}]
JSON
"$linux/cli/haventide-cli" dump "$work/changed.gam" --json >"$work/changed.json"
compare apply --dry-run sample.gam records.json
compare apply --dry-run sample.gam records.json --json
compare apply --dry-run sample.gam list.json
compare apply --dry-run sample.gam expect.json
compare apply changed.gam changed.json
echo "$compared commands compared, $differing differ"
[ "$differing" -eq 0 ]
