#!/usr/bin/env bash
# Packs the editor cross-built for 64-bit Windows in BUILD_DIR: lays out the portable folder
# haventide-editor-<version>-windows-x64 (both programs, the Qt and MinGW DLLs that they and
# the two Qt plugins import, the plugins, all stripped, readme, LICENSE and the licences of
# the rest in licences/, scripts/windows-licences.sh), zips it into
# BUILD_DIR/haventide-editor-<version>-windows-x64.zip and builds the installer
# BUILD_DIR/haventide-editor-<version>-setup.exe from packaging/windows/installer.nsi. Beside
# them it packs the corresponding source of the Qt shipped,
# BUILD_DIR/haventide-editor-<version>-qt-source.tar.xz, and lists the three with their
# SHA-256 in BUILD_DIR/SHA256SUMS.
# Each is the same bytes from the same commit, whatever the folder and the time of the build:
# file times are SOURCE_DATE_EPOCH (the last commit's time unless it is set), names are in
# sorted order, and the programs' resources and PE headers hold no time (CMakeLists.txt).
# Then checks both under Wine, each in a fresh prefix: the unpacked zip's programs, their icon
# and version resources, the editor started with a save, and on the Windows platform the DLLs
# that it and haventide-cli load; the silent install, its files, the .gam file type and its
# icon, PATH, the Start-menu entry and the installed editor; and the silent uninstall, which
# must leave nothing of it behind.
#
# usage: scripts/windows-package.sh BUILD_DIR QT_PREFIX [SAMPLE_SAVE_MAKER]
# The maker writes a sample save into the file it is given: by default the Linux build's
# build/release/tools/make-sample-save/make-sample-save, or else BUILD_DIR's .exe under Wine.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BUILD_DIR QT_PREFIX [SAMPLE_SAVE_MAKER]" >&2
  exit 2
fi
build=$(realpath "$1")
qt=$(realpath "$2")
maker=${3:+$(realpath "$3")}
cd "$(dirname "$0")/.."
source scripts/setup.sh
install_missing wine wine64 nsis zip unzip binutils-mingw-w64-x86-64 icoutils python3 xz-utils
source scripts/windows-qt.sh
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

fail() {
  echo "windows-package.sh: FAILED: $*" >&2
  exit 1
}

# The version is the project's, as CMakeLists.txt gives it (MAJOR.MINOR).
version=$(sed -n 's/^project(haventide_editor VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
name=haventide-editor-$version-windows-x64
zip_file=$build/$name.zip
setup=$build/haventide-editor-$version-setup.exe
qt_source_archive=$build/haventide-editor-$version-qt-source.tar.xz
icon=$build/packaging/windows/haventide-editor.ico
[ -f "$icon" ] || fail "$icon is missing: the build made no Windows resources"
search=("$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
if [ -z "$maker" ] && [ -x build/release/tools/make-sample-save/make-sample-save ]; then
  maker=$PWD/build/release/tools/make-sample-save/make-sample-save
fi
maker=${maker:-$build/tools/make-sample-save/make-sample-save.exe}

tmp=$(mktemp -d)
cleanup() {
  local prefix
  for prefix in "$tmp"/prefix-*; do
    [ ! -d "$prefix" ] || WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

echo "== the portable folder $name"
stage=$tmp/$name
mkdir -p "$stage/platforms" "$stage/styles"
cp "$build/app/haventide-editor.exe" "$build/cli/haventide-cli.exe" readme LICENSE "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Copies beside the programs each DLL that the file $1 imports and one of the search folders
# holds, and what that DLL imports in turn. A DLL that none holds is Windows' own
# (KERNEL32.dll, ...); Windows matches the names without regard to case.
declare -A seen=()
bundle() {
  local dll found
  for dll in $(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
    [ -z "${seen[${dll,,}]:-}" ] || continue
    seen[${dll,,}]=1
    found=$(find "${search[@]}" -maxdepth 1 -iname "$dll" -print -quit)
    if [ -z "$found" ]; then
      [[ $dll != Qt6* ]] || fail "$1 imports $dll, which $qt/bin does not hold"
      continue
    fi
    cp "$found" "$stage/"
    bundle "$found"
  done
}
for program in "$stage"/*.exe "$stage"/*/*.dll; do
  bundle "$program"
done
# A Windows program or DLL needs no symbol table at all: its imports and exports have tables
# of their own. strip writes SOURCE_DATE_EPOCH as the time of the PE header.
for program in "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll; do
  x86_64-w64-mingw32-strip --strip-all "$program"
  ! x86_64-w64-mingw32-objdump -t "$program" | grep -q '^\[' || fail "$program keeps symbols after strip"
done
# No folder of this build or of this machine's Qt in the programs, as 8-bit or as UTF-16
# text. (The Qt DLLs are the cached Qt's as it was built: Qt6Widgets.dll names two of the
# source files of that build by their path in the cache.)
for program in "$stage"/*.exe; do
  if { strings -a "$program" && strings -a -el "$program"; } |
    grep -F -e "$PWD" -e "$build" -e "$qt" -e "$qt_cache"; then
    fail "$program holds the folder of the build or of Qt above"
  fi
done
scripts/windows-licences.sh "$stage" "$version"
# The same modes and times whoever builds it, and when.
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$stage" && find . -type f -printf '%10s  %P\n' | LC_ALL=C sort -k2)

echo "== $zip_file"
rm -f "$zip_file"
# Names in sorted order, no extra fields (-X: no Unix times, owners), times in UTC.
(cd "$tmp" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -9 -X -@ "$zip_file")
zip_size=$(stat -c %s "$zip_file")
echo "$zip_size bytes"
[ "$zip_size" -le 15000000 ] || fail "the zip is larger than 15 MB"

echo "== $setup"
# The installer's list: for each folder, in sorted order, a SetOutPath line and a File line
# for each of its files, in sorted order. The uninstaller's: a Delete line for each file of
# the folder, then an RMDir line for each of its subfolders, deepest first. $INSTDIR is the
# installer's own variable.
# shellcheck disable=SC2016
(
  cd "$stage"
  find . -type d | LC_ALL=C sort | while read -r folder; do
    echo "SetOutPath \"\$INSTDIR$(sed 's|^\.||; s|/|\\|g' <<<"$folder")\""
    find "$folder" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort |
      sed "s|^\./||; s|.*|File \"$stage/&\"|"
  done
) >"$tmp/install.nsh"
(
  cd "$stage"
  find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|'
) >"$tmp/uninstall.nsh"
rm -f "$setup"
makensis -V2 -DVERSION="$version" -DCOPYRIGHT="$(grep -m1 '^Copyright (c) ' LICENSE)" \
  -DICON="$icon" -DINSTALL_LIST="$tmp/install.nsh" -DUNINSTALL_LIST="$tmp/uninstall.nsh" \
  -DOUTFILE="$setup" packaging/windows/installer.nsi
echo "$(stat -c %s "$setup") bytes"

echo "== $qt_source_archive"
# The Debian source package as fetched and how it was built, in one folder.
sources=$tmp/haventide-editor-$version-qt-source
mkdir "$sources"
qt_source_files
cp "$(qt_dsc)" "$sources/"
sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* //p' "$(qt_dsc)" |
  while read -r file; do cp "$qt_sources/$file" "$sources/"; done
qt_build_description >"$sources/BUILD.txt"
chmod -R u=rwX,go=rX "$sources"
rm -f "$qt_source_archive"
tar -C "$tmp" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
  --format=gnu -cf - "$(basename "$sources")" | xz -T1 -6 >"$qt_source_archive"
tar -tvJf "$qt_source_archive"

echo "== $build/SHA256SUMS"
(
  cd "$build"
  sha256sum "$(basename "$zip_file")" "$(basename "$setup")" "$(basename "$qt_source_archive")" \
    >SHA256SUMS
  sha256sum -c SHA256SUMS
) || fail "SHA256SUMS does not check"

# --- the checks under Wine -------------------------------------------------------------
# Each prefix is a fresh one of its own, without Wine's Mono and Gecko, and with its display
# driver that needs no X server (windows are made, nothing is shown). Of Wine's messages only
# the loader's errors are shown (a DLL not found). After each step, wineserver -w waits for
# all programs of the prefix to end: a silent NSIS uninstaller returns at once and goes on in
# a copy of itself.
export WINEDEBUG=-all,err+module WINEDLLOVERRIDES="mscoree,mshtml="
new_prefix() {
  export WINEPREFIX=$tmp/prefix-$1
  wineboot -i >/dev/null 2>&1 || fail "wineboot cannot make a prefix in $WINEPREFIX"
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
  wineserver -w
}
# A folder of the prefix as Windows names it, from its environment variable.
windows_folder() {
  wine cmd /c echo "%$1%" | tr -d '\r'
}
# The data of the value $2 of the registry key $1; of its default value without $2.
reg_value() {
  local which=(/ve)
  [ $# -lt 2 ] || which=(/v "$2")
  wine reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' | sed -n 's/^    .*    REG_[A-Z_]*    //p'
}
# Checks that the registry value $1 (key and value name, as for reg_value) holds $2.
expect_reg() {
  local key=$1 expected=${*: -1} value
  value=$(reg_value "${@:1:$#-1}") || fail "the registry has no key $key"
  [ "$value" = "$expected" ] || fail "$key ${3:+$2 }holds '$value', not '$expected'"
}

# The editor's smoke test: started from another folder with the sample save and Qt's options
# $2..., the editor $1 prints a line of its style, its HELP page and then the towns of its
# Kontor picker, and ends.
# A message box at start (no help text found, the save refused) would wait until the timeout.
# What Wine says goes to $tmp/editor.log.
mkdir "$tmp/elsewhere"
smoke_test() {
  local exe=$1 shown
  shift
  if ! shown=$(cd "$tmp/elsewhere" && HAVENTIDE_EDITOR_SMOKE_TEST=1 timeout 60 \
      wine "$exe" "$@" sample.gam 2>"$tmp/editor.log"); then
    grep -v ':loaddll:' "$tmp/editor.log" >&2 || true
    fail "$exe did not start and end by itself"
  fi
  shown=$(tr -d '\r' <<<"$shown")
  if [ "$(sed '1d;$d' <<<"$shown")" != "$(tr -d '\r' <readme)" ]; then
    echo "$shown" >&2
    fail "$exe does not show the readme beside it"
  fi
  [[ "$(tail -n 1 <<<"$shown")" == "towns: Nordhafen, "* ]] ||
    fail "$exe does not offer the sample's towns: $(tail -n 1 <<<"$shown")"
  echo "ok: it shows its readme and the towns of sample.gam"
}
# The offscreen platform for the smoke test, which the package has no need of, from Qt's folder.
offscreen() {
  smoke_test "$1" -platform offscreen -platformpluginpath "$(winepath -w "$qt/plugins/platforms")"
}
# The files that Wine loaded as DLLs or programs of their own (not its builtin ones), by the
# +loaddll lines of the log $1, as Unix paths: Wine shows the machine's root as drive Z:.
loaded_files() {
  sed -n 's/.*Loaded L"Z:\(.*\)" at [0-9A-F]*: native$/\1/p' "$1" | sed 's/\\\\/\//g'
}

echo "== the zip, unpacked in a fresh Wine prefix"
new_prefix zip
echo "-- a sample save from $maker"
if [[ $maker == *.exe ]]; then
  (cd "$tmp/elsewhere" && WINEPATH=$(winepath -w "${search[@]}" | paste -sd ';') \
    wine "$maker" sample.gam >/dev/null) || fail "$maker made no sample save"
else
  "$maker" "$tmp/elsewhere/sample.gam" >/dev/null
fi
unzipped=$tmp/unzipped/$name
unzip -q "$zip_file" -d "$tmp/unzipped"
echo "-- its programs' icon, version and manifest"
# The value that follows the name $2 in the version resource of the program $1.
version_value() {
  wrestool -x --raw --type=version "$1" | strings -el -n 1 | sed -n "/^$2\$/{n;p;q}"
}
for program in haventide-editor haventide-cli; do
  exe=$unzipped/$program.exe
  resources=$(wrestool -l "$exe")
  echo "$resources" | sed 's/^/   /'
  for wanted in "--name='IDI_ICON1' .*type=group_icon" "--type=16 .*type=version" "--type=24 --name=1 "; do
    grep -q -- "$wanted" <<<"$resources" || fail "$program.exe has no resource $wanted"
  done
  # The icon as wrestool makes it anew from the resources, which pads it with zeros.
  wrestool -x --type=group_icon --name=IDI_ICON1 -o "$tmp/$program.ico" "$exe"
  size=$(stat -c %s "$icon")
  if ! cmp -s -n "$size" "$tmp/$program.ico" "$icon" ||
    [ -n "$(tail -c +$((size + 1)) "$tmp/$program.ico" | tr -d '\0')" ]; then
    fail "the icon of $program.exe is not $icon"
  fi
  [ "$(version_value "$exe" OriginalFilename)" = "$program.exe" ] &&
    [ "$(version_value "$exe" ProductVersion)" = "$version" ] &&
    [ "$(version_value "$exe" FileVersion)" = "$version" ] &&
    [ "$(version_value "$exe" LegalCopyright)" = "$(grep -m1 '^Copyright (c) ' LICENSE)" ] ||
    fail "the version resource of $program.exe does not name it, $version and LICENSE's copyright"
  manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
  for wanted in '>PerMonitorV2, PerMonitor<' '<longPathAware [^>]*>true<' \
    '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}' '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'; do
    grep -q -- "$wanted" <<<"$manifest" || fail "the manifest of $program.exe lacks $wanted"
  done
  ! grep -q activeCodePage <<<"$manifest" || fail "the manifest of $program.exe sets a code page"
done
echo "ok: both carry the icon $icon, their version $version and their manifest"
echo "-- its licences"
for file in README.txt LGPL-3.0.txt GPL-3.0.txt Qt-third-party.txt \
  GCC-runtime-library-exception.txt winpthreads.txt; do
  [ -s "$unzipped/licences/$file" ] || fail "the zip has no licences/$file"
done
for part in 'Data Compression Library (zlib)' HarfBuzz-NG 'Freetype 2' LibPNG PCRE2 MD4C \
  'Efficient Binary-Decimal and Decimal-Binary Conversion Routines'; do
  grep -q "^$part" "$unzipped/licences/Qt-third-party.txt" || fail "Qt-third-party.txt names no $part"
done
echo "ok"
echo "-- its editor, started with a save, on the offscreen platform"
offscreen "$unzipped/haventide-editor.exe"
# On the Windows platform the editor loads the platform and style plugins from beside it,
# with no qt.conf; with haventide-cli, it loads every DLL of the folder and no other.
echo "-- its editor, started with a save, on the Windows platform; the DLLs it and haventide-cli load"
WINEDEBUG=$WINEDEBUG,+loaddll smoke_test "$unzipped/haventide-editor.exe"
loaded_files "$tmp/editor.log" >"$tmp/loaded"
WINEDEBUG=$WINEDEBUG,+loaddll wine "$unzipped/haventide-cli.exe" --version 2>"$tmp/cli.log" >/dev/null ||
  fail "$unzipped/haventide-cli.exe --version failed"
loaded_files "$tmp/cli.log" >>"$tmp/loaded"
if ! diff <(sed "s|^$unzipped/||" "$tmp/loaded" | sort -u) \
    <(cd "$unzipped" && find . -name '*.dll' -o -name '*.exe' | sed 's|^\./||' | sort); then
  fail "the programs do not load exactly the folder's DLLs (<: loaded, >: in the folder)"
fi
echo "ok: platforms/qwindows.dll, styles/qwindowsvistastyle.dll and every other DLL from the folder"
wineserver -w

echo "== the installer, run silently in a fresh Wine prefix"
new_prefix installed
# A PATH of the user's own before, which the install adds to and the uninstall gives back.
user_path='C:\tools;%USERPROFILE%\bin'
wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$user_path" /f >/dev/null 2>&1
timeout 300 wine "$setup" /S || fail "the installer failed"
wineserver -w
instdir_win="$(windows_folder LOCALAPPDATA)\\Programs\\HAVENTIDE Editor"
instdir=$(winepath -u "$instdir_win")
shortcut=$(winepath -u "$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\HAVENTIDE Editor.lnk")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\HaventideEditor'

echo "-- the files in $instdir_win, the Start-menu entry"
diff -r --exclude=uninstall.exe "$stage" "$instdir" || fail "the installed files are not the zip's"
[ -f "$instdir/uninstall.exe" ] || fail "no uninstall.exe was installed"
[ -f "$shortcut" ] || fail "no Start-menu entry $shortcut"
echo "-- the registry: .gam, the uninstaller, PATH"
expect_reg 'HKCU\Software\Classes\.gam' HaventideEditor.Save
expect_reg 'HKCU\Software\Classes\HaventideEditor.Save\shell\open\command' \
  "\"$instdir_win\\haventide-editor.exe\" \"%1\""
expect_reg 'HKCU\Software\Classes\HaventideEditor.Save\DefaultIcon' "$instdir_win\\haventide-editor.exe,0"
expect_reg "$uninstall_key" UninstallString "\"$instdir_win\\uninstall.exe\""
expect_reg "$uninstall_key" DisplayIcon "$instdir_win\\haventide-editor.exe,0"
expect_reg 'HKCU\Environment' Path "$user_path;$instdir_win"
shown=$(cd "$tmp/elsewhere" && wine cmd /c haventide-cli --version | tr -d '\r') ||
  fail "haventide-cli does not run from PATH"
[ "$shown" = "haventide-cli $version" ] || fail "haventide-cli --version, from PATH, says '$shown'"
echo "ok"
echo "-- the installed editor, started with a save, on the offscreen platform"
offscreen "$instdir/haventide-editor.exe"
wineserver -w

echo "== the uninstaller, run silently"
timeout 300 wine "$instdir/uninstall.exe" /S || fail "the uninstaller failed"
wineserver -w
[ ! -e "$instdir" ] || fail "the uninstaller leaves $(find "$instdir" | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the uninstaller leaves $shortcut"
for key in 'HKCU\Software\Classes\.gam' 'HKCU\Software\Classes\HaventideEditor.Save' "$uninstall_key"; do
  ! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller leaves the registry key $key"
done
expect_reg 'HKCU\Environment' Path "$user_path"
echo "ok: no file, shortcut or key of it is left, and PATH is the user's again"
echo "== done in $SECONDS s: $zip_file, $setup"
