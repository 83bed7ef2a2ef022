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

# The Debian source package that Qt is built from, its files kept as fetched (.dsc, .orig.tar.*,
# .debian.tar.*) in a folder of the cache: the corresponding source of the Qt DLLs that the
# Windows packages ship (scripts/windows-package.sh packs it beside them). The Qt built from
# them names the package's version in $qt_source_record.
qt_source_package=qt6-base
qt_sources=$qt_cache/$qt_source_package-source
qt_source_record=$qt_prefix/.haventide-source
# Which third-party parts each Qt DLL has built into it (scripts/windows-licences.py qt-index),
# made once for the Qt of the cache.
qt_attribution_index=$qt_prefix/.haventide-attributions.json
qt_licence_tool=$(realpath "$(dirname "${BASH_SOURCE[0]}")/windows-licences.py")

# Fetches Debian's source package of qt6-base, of the version $2 if given, into the folder $1
# without touching the machine's apt sources: a private sources entry, derived from the
# machine's own by changing only its type.
qt_fetch_source() {
  local into=$1 wanted=${2:+=$2} apt_dir
  apt_dir=$(mktemp -d)
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$apt_dir/parts/source.sources"
  local apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists")
  apt-get "${apt_options[@]}" update -qq
  (cd "$into" && apt-get "${apt_options[@]}" source -qq --download-only "$qt_source_package$wanted")
  rm -rf "$apt_dir"
}

# The .dsc in $qt_sources.
qt_dsc() {
  local dsc=("$qt_sources"/*.dsc)
  [ ${#dsc[@]} -eq 1 ] && [ -f "${dsc[0]}" ] || return 1
  echo "${dsc[0]}"
}

# The source package's version that a .dsc names.
qt_dsc_version() {
  sed -n 's/^Version: //p' "$1"
}

# Makes sure $qt_sources holds the source package's files, each with the checksum that its .dsc
# gives: of the version the cached Qt was built from where it says, else the archive's.
qt_source_files() {
  local wanted="" dsc
  [ ! -f "$qt_source_record" ] || wanted=$(cut -d' ' -f2 "$qt_source_record")
  if dsc=$(qt_dsc) && { [ -z "$wanted" ] || [ "$(qt_dsc_version "$dsc")" = "$wanted" ]; } &&
    (cd "$qt_sources" && sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]* /\1  /p' \
      "$dsc" | sha256sum --quiet -c - 2>/dev/null); then
    return 0
  fi
  echo "-- fetching Debian's $qt_source_package source${wanted:+ $wanted} into $qt_sources" >&2
  rm -rf "$qt_sources" "$qt_sources.partial"
  mkdir -p "$qt_sources.partial"
  qt_fetch_source "$qt_sources.partial" "$wanted"
  mv "$qt_sources.partial" "$qt_sources"
  qt_dsc >/dev/null
}

# Unpacks the source package, with Debian's changes applied, into the new folder $1.
qt_extract_source() {
  dpkg-source -x -- "$(qt_dsc)" "$1" >/dev/null
  grep -q "set(QT_REPO_MODULE_VERSION \"$qt_version\")" "$1/.cmake.conf" || {
    echo "windows-qt: Debian's $qt_source_package source is not Qt $qt_version" >&2
    return 1
  }
}

# The source package and version that the cached Qt was built from: "qt6-base VERSION". A Qt
# built before the version was kept beside it was built from the same sources entry, whose
# package the archive still gives; the version of the one fetched now is kept for it.
qt_source_name() {
  if [ ! -f "$qt_source_record" ]; then
    qt_source_files
    echo "$qt_source_package $(qt_dsc_version "$(qt_dsc)")" >"$qt_source_record"
  fi
  cat "$qt_source_record"
}

# How the cached Qt was built, as a text: the source package, the toolchain file, the options
# and the commands. The Qt source archive and licences/README of the packages hold it.
qt_build_description() {
  local source dsc
  source=$(qt_source_name)
  dsc=$(basename "$(qt_dsc)")
  cat <<TEXT
Qt $qt_version for 64-bit Windows was cross-built on Debian 12 with Debian's MinGW-w64 cross
compiler (g++-mingw-w64-x86-64-posix: GCC $(x86_64-w64-mingw32-g++-posix -dumpversion | cut -d- -f1), POSIX threads) from Debian's source
package $source, unpacked with Debian's changes applied:

    dpkg-source -x $dsc source

with the toolchain file qt.toolchain.cmake:

$(sed 's/^/    /' <<<"$qt_toolchain_text")

and these commands:

    cmake -S source -B build -G Ninja -DCMAKE_TOOLCHAIN_FILE=qt.toolchain.cmake \\
      -DCMAKE_INSTALL_PREFIX=PREFIX \\
$(printf '      %s \\\n' "${qt_options[@]}" | sed '$ s/ \\$//')
    cmake --build build
    cmake --install build
TEXT
}

# Makes $qt_attribution_index for the cached Qt, unless it is there for this Qt and this tool:
# Qt's source is configured again with the same toolchain and options (not built), and each
# source file of each DLL's targets is run through the preprocessor for the files it reads.
qt_attributions() {
  local key work
  key=$(printf '%s\n' "$(qt_fingerprint)" "$(qt_source_name)" "$(sha256sum <"$qt_licence_tool")" |
    sha256sum | cut -d' ' -f1)
  if [ -f "$qt_attribution_index" ] && grep -qF "\"key\": \"$key\"" "$qt_attribution_index"; then
    return 0
  fi
  echo "-- which third-party parts each Qt DLL holds, from Qt's attribution files (a few minutes)"
  qt_source_files
  work=$(mktemp -d)
  qt_extract_source "$work/source"
  mkdir -p "$work/build/.cmake/api/v1/query"
  touch "$work/build/.cmake/api/v1/query/codemodel-v2"
  cmake -S "$work/source" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
    "${qt_options[@]}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
    >"$work/configure.log" 2>&1 || {
    tail -40 "$work/configure.log" >&2
    rm -rf "$work"
    return 1
  }
  python3 "$qt_licence_tool" qt-index "$work/source" "$work/build" "$key" \
    "${HAVENTIDE_JOBS:-$(nproc)}" >"$qt_attribution_index.new" || {
    rm -rf "$work" "$qt_attribution_index.new"
    return 1
  }
  mv "$qt_attribution_index.new" "$qt_attribution_index"
  rm -rf "$work"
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
  qt_source_files
  qt_extract_source "$work/source"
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
  echo "$qt_source_package $(qt_dsc_version "$(qt_dsc)")" >"$qt_source_record"
  echo "$fingerprint" >"$qt_stamp"
  rm -rf "$work"
  echo "== Qt $qt_version for Windows built in $(((SECONDS - started) / 60)) min"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  qt_build
fi
