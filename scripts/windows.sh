#!/bin/bash
# Cross-builds the editor, haventide-cli and the whole test suite for 64-bit Windows in
# build/windows, runs the tests under Wine, compares the command line's output with the Linux
# program's on the same saves, and builds the portable zip and the installer, each checked
# under Wine (scripts/windows-package.sh). The first run cross-builds Qt into a cache outside
# the tree (scripts/windows-qt.sh), about an hour on two cores; later runs reuse it.
#
# The packages are the same bytes from the same commit in any clone and at any time: their
# times are SOURCE_DATE_EPOCH, the last commit's time unless it is set. HAVENTIDE_JOBS caps the
# jobs run at once (default: one per core); HAVENTIDE_WINEPREFIX names the tests' Wine prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/setup.sh
# The icon is drawn with librsvg's rsvg-convert and packed with icoutils' icotool.
install_missing g++-mingw-w64-x86-64-posix wine64 nsis dpkg-dev ninja-build zip librsvg2-bin \
  icoutils python3
source scripts/windows-qt.sh
started=$SECONDS
jobs=${HAVENTIDE_JOBS:-$(nproc)}
export HAVENTIDE_JOBS=$jobs
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
build=build/windows
export HAVENTIDE_QT_PREFIX=$qt_prefix
export HAVENTIDE_WINEPREFIX=${HAVENTIDE_WINEPREFIX:-$qt_cache/wine-tests}

step() { echo "== $* ($(((SECONDS - started) / 60)) min)"; }

step "Qt for Windows"
qt_build
# Under -platform offscreen Qt for Windows reads its fonts from its own lib/fonts: the tests
# lay out the pages with the Liberation fonts, as on Linux.
mkdir -p "$qt_prefix/lib/fonts"
ln -sf /usr/share/fonts/truetype/liberation2/*.ttf "$qt_prefix/lib/fonts/"

step "cross-building the editor, haventide-cli and the tests in $build"
# RapidJSON is headers only and the same on every system: the cross build sees its folder
# alone, not the rest of the Linux headers.
mkdir -p "$build/include"
ln -sfn /usr/include/rapidjson "$build/include/rapidjson"
cmake -S . -B "$build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DRAPIDJSON_INCLUDE_DIR="$root/$build/include" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows-test.sh" >/dev/null
cmake --build "$build" -j "$jobs"

step "starting Wine (a prefix of its own: $HAVENTIDE_WINEPREFIX)"
WINEDEBUG=-all WINEPREFIX=$HAVENTIDE_WINEPREFIX wineboot -i >/dev/null 2>&1 || true
WINEPREFIX=$HAVENTIDE_WINEPREFIX wineserver -w

status=0
step "the tests under Wine"
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=1

step "the same output from the Linux and the Windows haventide-cli"
scripts/windows-compare.sh "$build" || status=1

step "the portable zip and the installer"
scripts/windows-package.sh "$build" "$qt_prefix" "$build/linux/tools/make-sample-save/make-sample-save" ||
  status=1

step "done, exit status $status"
exit $status
