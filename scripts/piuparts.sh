#!/usr/bin/env bash
# Installs, removes and purges the Debian package in a clean Debian 12 system with piuparts:
# a chroot made by debootstrap from this machine's own Debian mirror, into which the package is
# installed with the packages it depends on, checked by adequate, removed and purged; piuparts
# fails on a file left behind, a file of another package changed, a maintainer script that
# fails or a dependency that cannot be met.
#
# Usage: scripts/piuparts.sh [PACKAGE.deb]   (as root; by default build/release's package,
# built first by scripts/package.sh where there is none)
#
# The clean system is made once and kept as a tarball in ~/.cache/haventide (HAVENTIDE_CACHE
# names another folder), made anew where the mirror changed or it is over a month old. The log
# is build/piuparts/piuparts.log.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "piuparts.sh: piuparts runs as root" >&2; exit 2; }
source scripts/setup.sh
install_missing --no-install-recommends piuparts debootstrap adequate

distribution=bookworm
deb=${1-}
if [ -z "$deb" ]; then
  debs=(build/release/haventide-editor_*.deb)
  [ -f "${debs[0]}" ] || scripts/package.sh
  debs=(build/release/haventide-editor_*.deb)
  deb=${debs[0]}
fi
[ -f "$deb" ] || { echo "piuparts.sh: no package $deb" >&2; exit 2; }

# The mirror of Debian's own packages that this machine's apt takes for the distribution, from
# its sources (one-line or deb822): the first that offers it with the component main.
mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # One line a source: deb [options] URI SUITE COMPONENT...
    sed -E 's/\[[^]]*\]//' "$file" | awk -v suite="$distribution" '$1 == "deb" && $3 == suite {
        for (c = 4; c <= NF; c++) if ($c == "main") { print $2; exit } }'
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822: paragraphs of fields; a paragraph of type deb with the suite and main.
    awk -v suite="$distribution" 'BEGIN { RS = ""; FS = "\n" }
      { types = uris = suites = components = ""
        for (l = 1; l <= NF; l++) {
          if ($l ~ /^#/) continue
          split($l, kv, ":[ \t]*"); key = tolower(kv[1]); value = substr($l, index($l, ":") + 1)
          if (key == "types") types = value; if (key == "uris") uris = value
          if (key == "suites") suites = value; if (key == "components") components = value }
        if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") &&
            (" " components " ") ~ / main /) { split(uris, u, " "); print u[1]; exit } }' \
      "$file" | sed 's/^[ \t]*//'
  done
}
mirror=$(mirror | head -n 1)
[ -n "$mirror" ] || { echo "piuparts.sh: no apt source of this machine offers Debian's $distribution main" >&2; exit 2; }

cache=${HAVENTIDE_CACHE:-$HOME/.cache/haventide}
base=$cache/piuparts-$distribution-$(dpkg --print-architecture).tar.gz
mkdir -p "$cache" build/piuparts
log=build/piuparts/piuparts.log
rm -f "$log"
# The tarball is the clean system as debootstrap made it from this mirror.
if [ -f "$base" ] && [ "$(cat "$base.mirror" 2>/dev/null)" = "$mirror" ] &&
  [ -n "$(find "$base" -mtime -30)" ]; then
  chroot_option=(--basetgz "$base")
  echo "== piuparts on $deb, in the clean $distribution system of $base"
else
  rm -f "$base" "$base.mirror"
  chroot_option=(--save "$base")
  echo "== piuparts on $deb, in a clean $distribution system made from $mirror (kept as $base)"
fi

status=0
piuparts --distribution "$distribution" --mirror "$mirror main" "${chroot_option[@]}" \
  --no-upgrade-test --fail-if-inadequate --fail-on-broken-symlinks \
  --log-file "$log" "$deb" >/dev/null 2>&1 || status=$?
[ -f "$base" ] && [ "${chroot_option[0]}" = --save ] && echo "$mirror" >"$base.mirror"
if [ "$status" != 0 ]; then
  tail -n 40 "$log" >&2
  echo "piuparts.sh: FAILED: piuparts found a problem with $deb (whole log: $log)" >&2
  exit 1
fi
grep -E '^ *[0-9hms.]+ (INFO: (PASS|Installation|Running adequate)|WARNING)' "$log" || true
echo "ok: $deb installs, removes and purges cleanly (log: $log)"
