#!/usr/bin/env bash
# Checks the sources' format and layers, builds the editor and runs the whole test suite twice:
# in a normal build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer. After the normal build's tests it installs
# the editor into an empty folder, checks the installed tree and the installed editor, and
# builds the Debian package (scripts/package.sh), which piuparts then installs, removes and
# purges in a clean Debian 12 system (scripts/piuparts.sh; as root, and HAVENTIDE_PIUPARTS=0
# skips it). Then fuzzes each fuzz target for a minute (HAVENTIDE_FUZZ_SECONDS changes that; 0
# skips the fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing clang-format-14
# The accessibility check reads the running editor through AT-SPI in a D-Bus session of its own.
install_missing at-spi2-core python3-pyatspi dbus-x11
jobs=$(nproc)

# Sources that are not formatted, or include a higher layer, fail before anything is built.
scripts/check-sources.sh

build() { # folder, then cmake options
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DHAVENTIDE_SANITIZE=ON

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
echo "== normal build"
ctest --test-dir build/release --output-on-failure -j "$jobs" || status=1
echo "== installation and Debian package"
if ! scripts/package.sh; then
  status=1
elif [ "${HAVENTIDE_PIUPARTS:-1}" = 0 ]; then
  echo "== piuparts skipped (HAVENTIDE_PIUPARTS=0)"
elif [ "$(id -u)" -ne 0 ]; then
  echo "== piuparts skipped: it runs as root (sudo scripts/piuparts.sh)"
else
  echo "== the Debian package installed, removed and purged by piuparts"
  scripts/piuparts.sh || status=1
fi
echo "== sanitizer build"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs" || status=1
fuzz_seconds=${HAVENTIDE_FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" != 0 ]; then
  echo "== fuzzing, ${fuzz_seconds} s per target"
  scripts/fuzz.sh "$fuzz_seconds" || status=1
fi
exit $status
