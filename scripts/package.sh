#!/usr/bin/env bash
# Builds the editor, installs it into an empty folder and checks the installed tree
# (packaging/validate.sh); starts the installed editor from another folder with a save, to see
# that it finds its help text and opens the save; then builds the Debian package
# build/release/haventide-editor_<version>_<arch>.deb, checks the tree inside it too and
# checks the package with lintian. The package is made reproducibly: the same commit gives
# the same bytes wherever and whenever it is built (scripts/reproduce.sh compares two builds),
# and build/release/SHA256SUMS gives the checksum of each package beside it.
# HAVENTIDE_JOBS is the number of compilers run at once (by default one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing desktop-file-utils appstream shared-mime-info libxml2-utils dpkg-dev \
  man-db lintian

# CPack makes the package's folders and its archive's members with the modes that the umask
# leaves; the usual one gives every builder the same.
umask 022
# Every time in the package (its files, its archives' members, the manual pages' dates come from
# the changelog) is the time of the last commit, or of the latest changelog entry outside git.
if [ -z "${SOURCE_DATE_EPOCH-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "${HAVENTIDE_JOBS:-$(nproc)}" >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== cmake --install into an empty folder"
cmake --install build/release --prefix "$tmp/prefix" >/dev/null
packaging/validate.sh "$tmp/prefix"

echo "== the installed editor, started from another folder with a save"
mkdir "$tmp/elsewhere"
build/release/tools/make-sample-save/make-sample-save "$tmp/elsewhere/sample.gam" >/dev/null
# With HAVENTIDE_EDITOR_SMOKE_TEST the editor prints the style it is drawn in (a first line),
# its HELP page and the towns of its Kontor picker (a last line) once it has started, and ends; a message box at start (no help text found, the save refused) would wait for a user
# until the timeout. The data folders are empty ones, so only the installed tree can help; the
# folder of the save it loads goes into a settings folder of its own.
if ! shown=$(cd "$tmp/elsewhere" && QT_QPA_PLATFORM=offscreen HAVENTIDE_EDITOR_SMOKE_TEST=1 \
    XDG_DATA_HOME="$tmp/no-data" XDG_DATA_DIRS="$tmp/no-data" XDG_CONFIG_HOME="$tmp/config" \
    timeout 60 "$tmp/prefix/bin/haventide-editor" sample.gam 2>"$tmp/editor.log"); then
  cat "$tmp/editor.log" >&2
  echo "package.sh: FAILED: the installed editor did not start and end by itself" >&2
  exit 1
fi
if [ "$(sed '1d;$d' <<<"$shown")" != "$(tr -d '\r' <"$tmp/prefix/share/haventide-editor/readme")" ]; then
  echo "package.sh: FAILED: the installed editor does not show its help text; it shows:" >&2
  echo "$shown" >&2
  exit 1
fi
if [[ "$(tail -n 1 <<<"$shown")" != "towns: Nordhafen, "* ]]; then
  echo "package.sh: FAILED: the installed editor does not offer the sample's towns:" >&2
  tail -n 1 <<<"$shown" >&2
  exit 1
fi
echo "ok: it shows share/haventide-editor/readme and the towns of sample.gam"

echo "== Debian package"
rm -f build/release/haventide-editor_*.deb build/release/SHA256SUMS
(cd build/release && cpack -G DEB >/dev/null)
debs=(build/release/haventide-editor_*.deb)
[ -f "${debs[0]}" ] || { echo "package.sh: FAILED: cpack made no package" >&2; exit 1; }
dpkg-deb -x "${debs[0]}" "$tmp/deb"
packaging/validate.sh "$tmp/deb/usr" >/dev/null
echo "ok: ${debs[0]}"
dpkg-deb -f "${debs[0]}" Package Version Architecture Section Depends

echo "== lintian"
# An error or a warning fails the package. Info and pedantic tags are shown as hints and do not.
if ! lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 \
    "${debs[0]}" >"$tmp/lintian.log" 2>&1; then
  cat "$tmp/lintian.log" >&2
  echo "package.sh: FAILED: lintian reports errors or warnings on ${debs[0]}" >&2
  exit 1
fi
cat "$tmp/lintian.log"
echo "ok: lintian reports no error and no warning"

echo "== checksums"
# The checksum of each package in build/release, as a download is checked against it.
(cd build/release && sha256sum -- "${debs[@]##*/}" >SHA256SUMS && sha256sum -c SHA256SUMS)
