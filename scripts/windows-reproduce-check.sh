#!/bin/bash
# Compares the Windows packages of two builds of the same commit (scripts/windows.sh in two
# clones, with the same SOURCE_DATE_EPOCH): the zip, the installer, the Qt source archive and
# SHA256SUMS must be the same bytes. For each that differs, diffoscope (Debian's
# diffoscope-minimal) tells where.
#
# usage: scripts/windows-reproduce-check.sh BUILD_A BUILD_B   (each a clone's build/windows)
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_A BUILD_B" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing diffoscope-minimal
version=$(sed -n 's/^project(haventide_editor VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
status=0
for file in "haventide-editor-$version-windows-x64.zip" "haventide-editor-$version-setup.exe" \
  "haventide-editor-$version-qt-source.tar.xz" SHA256SUMS; do
  a=$1/$file b=$2/$file
  if [ ! -f "$a" ] || [ ! -f "$b" ]; then
    echo "missing: $file"
    status=1
  elif cmp -s "$a" "$b"; then
    echo "same: $file ($(stat -c %s "$a") bytes, $(sha256sum <"$a" | cut -c1-16)...)"
  else
    echo "differs: $file"
    diffoscope --no-progress "$a" "$b" | head -200 || true
    status=1
  fi
done
exit $status
