#!/bin/bash
# Cross-builds Qt for 64-bit Windows once, into a cache outside the tree, from Debian's own
# source package of the Qt the Linux build uses. Sourced by scripts/windows.sh, or run alone;
# leaves the prefix in $qt_prefix and the toolchain file in $qt_toolchain.
#
# The cache is taken only when its stamp says it was finished with this version, these
# options and this toolchain; a build that stopped half-way has no stamp and starts again.
set -euo pipefail

qt_version=6.4.2
qt_cache=${HAVENTIDE_CACHE:-$HOME/.cache/haventide}
qt_prefix=$qt_cache/qt-$qt_version-mingw-w64
qt_toolchain=$qt_prefix.toolchain.cmake
qt_stamp=$qt_prefix/.haventide-complete

qt_toolchain_text='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'

# What the editor does not need is left out; the libraries Qt bundles are used in place of
# the system's, which are Linux ones. OpenGL stays on (loaded at run time): the Windows
# platform plugin of this Qt does not compile without it. Tablet events are off: Debian's
# source leaves out the tablet header (wintab.h) that the plugin needs for them.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DINPUT_opengl=dynamic
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_network=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_tabletevent=OFF
)

qt_fingerprint() {
  printf '%s\n' "$qt_version" "$qt_toolchain_text" "${qt_options[@]}" | sha256sum | cut -d' ' -f1
}

# Fetches Debian's source package of qt6-base without touching the machine's apt sources:
# a private sources entry, derived from the machine's own by changing only its type.
qt_fetch_source() {
  local into=$1 apt_dir
  apt_dir=$(mktemp -d)
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt_dir/parts/source.sources"
  local apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists")
  apt-get "${apt_options[@]}" update -qq
  (cd "$into" && apt-get "${apt_options[@]}" source -qq --download-only qt6-base)
  rm -rf "$apt_dir"
  (cd "$into" && dpkg-source -x -- *.dsc source >/dev/null)
  grep -q "set(QT_REPO_MODULE_VERSION \"$qt_version\")" "$into/source/.cmake.conf" || {
    echo "windows-qt: Debian's qt6-base source is not Qt $qt_version" >&2
    return 1
  }
}

qt_build() {
  local fingerprint work
  fingerprint=$(qt_fingerprint)
  if [ -f "$qt_stamp" ] && [ "$(cat "$qt_stamp")" = "$fingerprint" ]; then
    echo "== Qt $qt_version for Windows: cached in $qt_prefix"
    return 0
  fi
  echo "== Qt $qt_version for Windows: not in the cache; building it (about an hour on two cores)"
  rm -rf "$qt_prefix"
  work=$qt_cache/qt-$qt_version-mingw-w64.work
  rm -rf "$work"
  mkdir -p "$work"
  echo "-- fetching Debian's qt6-base source"
  qt_fetch_source "$work"
  printf '%s\n' "$qt_toolchain_text" >"$qt_toolchain"
  echo "-- configuring"
  cmake -S "$work/source" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    "${qt_options[@]}" >"$work/configure.log" 2>&1 || {
    tail -40 "$work/configure.log" >&2
    return 1
  }
  echo "-- building (log: $work/build.log)"
  local started=$SECONDS
  cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 &
  local builder=$!
  while kill -0 "$builder" 2>/dev/null; do
    sleep 60
    kill -0 "$builder" 2>/dev/null || break
    echo "   $(((SECONDS - started) / 60)) min: $(grep -o '^\[[0-9]*/[0-9]*\]' "$work/build.log" | tail -1)"
  done
  wait "$builder" || {
    grep -m5 -B2 -A10 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2
    return 1
  }
  echo "-- installing into $qt_prefix"
  cmake --install "$work/build" >"$work/install.log" 2>&1
  echo "$fingerprint" >"$qt_stamp"
  rm -rf "$work"
  echo "== Qt $qt_version for Windows built in $(((SECONDS - started) / 60)) min"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  qt_build
fi
