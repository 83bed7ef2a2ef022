#!/usr/bin/env bash
# Builds the packages of the current commit twice and compares them byte for byte: two fresh
# clones in two new folders, the second at a longer path, built one after the other, the
# second a few seconds later, with another umask, time zone and language. A package that is the
# same in both is reported "identical"; one that differs is reported with diffoscope's report
# of what differs, and both clones are kept for a closer look.
#
# Usage: scripts/reproduce.sh [--windows | --no-windows] [--keep]
#   --windows     also run scripts/windows.sh in each clone and compare its zip and installer;
#                 the default where the Windows toolchain and its Qt are already there
#   --no-windows  the Debian package alone
#   --keep        keep both clones, also when every package is identical
# HAVENTIDE_JOBS (the compilers run at once) is handed to the builds. Exit status: 0 when every
# package is identical, else the sum of 1 (the Debian package differs), 2 (the Windows zip),
# 4 (the Windows installer) and 8 (a build failed or made no package).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/setup.sh
install_missing --no-install-recommends git diffoscope-minimal python3-debian python3-tlsh \
  libarchive-tools xz-utils binutils-multiarch unzip p7zip-full

windows=
keep=
for option in "$@"; do
  case $option in
    --windows) windows=yes ;;
    --no-windows) windows=no ;;
    --keep) keep=yes ;;
    *) echo "usage: $0 [--windows | --no-windows] [--keep]" >&2; exit 2 ;;
  esac
done
# The Windows builds come along where their toolchain and the Qt they build on are there, as
# after a first run of scripts/windows.sh; building Qt is not part of a comparison.
if [ -z "$windows" ]; then
  windows=no
  qt_stamps=("${HAVENTIDE_CACHE:-$HOME/.cache/haventide}"/qt-*-mingw-w64/.haventide-complete)
  if command -v x86_64-w64-mingw32-g++-posix >/dev/null && [ -f "${qt_stamps[0]}" ]; then
    windows=yes
  fi
fi

commit=$(git rev-parse HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "reproduce.sh: the work tree has changes that are not committed; the clones build $commit" >&2
fi
tmp=${TMPDIR:-/tmp}
a=$(mktemp -d "$tmp/haventide-reproduce-A-XXXX")
b=$(mktemp -d "$tmp/haventide-reproduce-B-built-at-another-and-longer-path-XXXX")
clones=("$a/haventide" "$b/src/haventide-editor")
for clone in "${clones[@]}"; do
  git clone --quiet --no-checkout "$root" "$clone"
  git -C "$clone" checkout --quiet --detach "$commit"
done

status=0
# Runs one build in a clone: the clone, the build's name, what it runs, then its environment.
# SOURCE_DATE_EPOCH is left to the scripts, which take the commit's time.
build() {
  local clone=$1 name=$2 command=$3 umask=$4
  shift 4
  local log=$clone.$name.log
  echo "== $name in $clone ($(date -u '+%H:%M:%S UTC'); umask $umask, $*)"
  if ! (cd "$clone" && umask "$umask" && env -u SOURCE_DATE_EPOCH "$@" "$command") >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "reproduce.sh: $command failed in $clone (whole log: $log)" >&2
    status=$((status | 8))
  fi
}
# The packages a build left: those its SHA256SUMS names, else those matching the patterns.
packages() {
  local folder=$1
  shift
  if [ -f "$folder/SHA256SUMS" ]; then
    sed 's/^[0-9a-f]* [ *]//' "$folder/SHA256SUMS"
  else
    local pattern file
    for pattern in "$@"; do
      for file in "$folder"/$pattern; do
        [ ! -f "$file" ] || echo "${file##*/}"
      done
    done
  fi
}
# Compares one package of both builds: its bit of the exit status, its folder in the clone, its
# file name.
compare() {
  local bit=$1 folder=$2 name=$3
  local one=${clones[0]}/$folder/$name two=${clones[1]}/$folder/$name
  if [ ! -f "$one" ] || [ ! -f "$two" ]; then
    echo "MISSING: $folder/$name is not in both builds"
    status=$((status | 8))
  elif cmp -s "$one" "$two"; then
    echo "identical: $folder/$name (sha256 $(sha256sum <"$one" | cut -c 1-64))"
  else
    local report=$b/diffoscope-$name.txt
    diffoscope --text "$report" --no-progress "$one" "$two" >/dev/null 2>&1 || true
    echo "DIFFERENT: $folder/$name; what differs (whole report: $report):"
    # The parts that differ; a file that diffoscope cannot take apart, the start of its diff.
    local parts
    parts=$(grep -E '^([│ ] )*[├└]── ' "$report" || true)
    if [ -n "$parts" ]; then
      head -n 40 <<<"$parts"
    else
      sed -n 3p "$report" | cut -c 1-100
      grep -m 8 -E '^[-+][0-9a-f]{8}: ' "$report" || true
    fi
    status=$((status | bit))
  fi
}

# The second build in another language: German where this machine has it, else plain C.
language=$(locale -a 2>/dev/null | grep -m 1 -i '^de_DE\.utf-\?8$' || echo C)
first=(TZ=UTC LC_ALL=C.UTF-8 LANG=C.UTF-8)
second=(TZ=Pacific/Kiritimati "LC_ALL=$language" "LANG=$language" LANGUAGE=de)
build "${clones[0]}" package scripts/package.sh 022 "${first[@]}"
sleep 2
build "${clones[1]}" package scripts/package.sh 077 "${second[@]}"
# Each Windows build runs its tests in a Wine prefix of its own beside its clone: the shared
# one may be in use by another build, whose end its start would wait for. Its Wine ends with it.
windows_build() { # clone, umask, environment
  local clone=$1 umask=$2
  shift 2
  build "$clone" windows scripts/windows.sh "$umask" "$@" "HAVENTIDE_WINEPREFIX=$clone.wine"
  WINEPREFIX=$clone.wine wineserver -k 2>/dev/null || true
}
# The C runtime of a program under Wine reads a time zone only in POSIX's form (EST5EDT), and
# the Windows tests fail with a name such as Pacific/Kiritimati that the system reads otherwise.
if [ "$windows" = yes ]; then
  windows_build "${clones[0]}" 022 "${first[@]}"
  sleep 2
  windows_build "${clones[1]}" 077 "${second[@]}" TZ=EST5EDT
fi

echo "== the packages of $commit compared"
debs=$(packages "${clones[0]}/build/release" 'haventide-editor_*.deb')
[ -n "$debs" ] || { echo "MISSING: no Debian package was built"; status=$((status | 8)); }
for deb in $debs; do compare 1 build/release "$deb"; done
if [ "$windows" = yes ]; then
  found=$(packages "${clones[0]}/build/windows" 'haventide-editor-*.zip' 'haventide-editor-*.exe')
  for bit_pattern in '2 .zip' '4 .exe'; do
    bit=${bit_pattern% *} suffix=${bit_pattern#* }
    names=$(grep -F -- "$suffix" <<<"$found" || true)
    [ -n "$names" ] || { echo "MISSING: no Windows $suffix was built"; status=$((status | 8)); }
    for name in $names; do compare "$bit" build/windows "$name"; done
  done
fi

if [ "$status" = 0 ] && [ -z "$keep" ]; then
  rm -rf "$a" "$b"
else
  echo "the clones are kept: $a and $b"
fi
exit $status
