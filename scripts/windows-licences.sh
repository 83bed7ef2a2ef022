#!/bin/bash
# Writes the licences/ folder of the portable folder STAGE (scripts/windows-package.sh): the
# licences of everything STAGE ships besides the editor, whose own is STAGE/LICENSE.
#   README.txt                          what is under which licence, how Qt was built from which
#                                       source, how to put other Qt DLLs in place of these
#   LGPL-3.0.txt, GPL-3.0.txt           Qt's licence, and the GPL that it and the GCC runtime's
#                                       licence build on (Debian's common licences)
#   Qt-third-party.txt                  the parts built into the Qt DLLs shipped, from the
#                                       attribution files of the Qt source that was built
#   GCC-runtime-library-exception.txt   libstdc++ and libgcc: the GPL with this exception
#   winpthreads.txt                     libwinpthread's notice, from its Debian package
# Every DLL of STAGE must be a Qt DLL of the cached Qt or one of the MinGW runtime's three;
# any other has no notice here and stops it.
#
# usage: scripts/windows-licences.sh STAGE VERSION
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 STAGE VERSION" >&2
  exit 2
fi
stage=$(realpath "$1")
version=$2
cd "$(dirname "$0")/.."
source scripts/windows-qt.sh
tool=$PWD/scripts/windows-licences.py
out=$stage/licences

fail() {
  echo "windows-licences.sh: FAILED: $*" >&2
  exit 1
}

# The Debian package that holds the file $1, and its version.
package_of() {
  local package
  package=$(dpkg -S "$1" | cut -d: -f1)
  echo "$package $(dpkg-query -W -f='${Version}' "$package")"
}

qt_attributions
mkdir -p "$out"
mapfile -t dlls < <(cd "$stage" && find . -name '*.dll' -printf '%f\n' | LC_ALL=C sort)
qt_dlls=() runtime_dlls=()
for dll in "${dlls[@]}"; do
  if grep -qF "\"$dll\": [" "$qt_attribution_index"; then
    qt_dlls+=("$dll")
  else
    case $dll in
    libstdc++-6.dll | libgcc_s_seh-1.dll | libwinpthread-1.dll) runtime_dlls+=("$dll") ;;
    *) fail "$dll has no notice: it is no DLL of the cached Qt and none of the MinGW runtime's" ;;
    esac
  fi
done

cp /usr/share/common-licenses/LGPL-3 "$out/LGPL-3.0.txt"
cp /usr/share/common-licenses/GPL-3 "$out/GPL-3.0.txt"
python3 "$tool" qt-notices "$qt_attribution_index" "${qt_dlls[@]}" >"$out/Qt-third-party.txt"

gcc_runtime=/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll
gcc_package=$(package_of "$gcc_runtime")
{
  echo "libstdc++-6.dll and libgcc_s_seh-1.dll, the runtime of GCC (Debian's ${gcc_package% *}"
  echo "${gcc_package#* }), are under the GNU General Public License version 3 (GPL-3.0.txt)"
  echo "with this exception, as its copyright file says:"
  echo
  sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,/^requirements of the license of GCC\.$/p' \
    "/usr/share/doc/${gcc_package% *}/copyright"
} >"$out/GCC-runtime-library-exception.txt"
grep -q '^2\. No Weakening of GCC Copyleft\.$' "$out/GCC-runtime-library-exception.txt" ||
  fail "no GCC Runtime Library Exception in the copyright file of ${gcc_package% *}"

pthread_package=$(package_of /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
{
  echo "libwinpthread-1.dll, the POSIX threads of MinGW-w64 (Debian's ${pthread_package% *}"
  echo "${pthread_package#* }), is under these notices, as its copyright file gives them:"
  echo
  python3 "$tool" dep5 "/usr/share/doc/${pthread_package% *}/copyright" \
    mingw-w64-libraries/winpthreads/ mingw-w64-libraries/winpthreads/tests_pthread/
} >"$out/winpthreads.txt"
grep -q '^License: expat$' "$out/winpthreads.txt" || fail "no winpthreads notice in ${pthread_package% *}"

# Qt's DLLs as they lie in the folder, plugins in their subfolders.
qt_files=$(cd "$stage" && for dll in "${qt_dlls[@]}"; do find . -name "$dll" -printf '%P\n'; done |
  LC_ALL=C sort | sed 's|/|\\|g' | sed ':a; N; $!ba; s/\n/, /g')
source_archive=haventide-editor-$version-qt-source.tar.xz
{
  cat <<TEXT
The licences of the HAVENTIDE Editor $version for Windows and of what it ships
==========================================================================

haventide-editor.exe and haventide-cli.exe are free software under the MIT License (LICENSE,
in the folder above). Beside them lie libraries of others, each under its own licence:

- $qt_files:
  Qt $qt_version, under the GNU Lesser General Public License version 3 (LGPL-3.0.txt, which
  adds its permissions to the GPL in GPL-3.0.txt). Built into them are parts of others, each
  under its own licence: Qt-third-party.txt.
- libstdc++-6.dll, libgcc_s_seh-1.dll: the runtime of GCC, under the GPL version 3 with the
  GCC Runtime Library Exception (GCC-runtime-library-exception.txt, GPL-3.0.txt).
- libwinpthread-1.dll: POSIX threads of MinGW-w64, under the notices of winpthreads.txt.

Qt's source: $source_archive, published beside this package
(and its SHA256SUMS), holds the Debian source package that this Qt was built from, as Debian's
archive gives it, and BUILD.txt, which tells how it was built:

TEXT
  qt_build_description | sed 's/^./    &/'
  cat <<TEXT

Other Qt DLLs in place of these: the programs load Qt from their own folder. Build Qt
$qt_version, changed as you like, as above (or take another build of Qt $qt_version for 64-bit
Windows made with MinGW-w64 GCC 12 and POSIX threads), and copy its bin\\Qt6Core.dll,
bin\\Qt6Gui.dll and bin\\Qt6Widgets.dll over the ones beside haventide-editor.exe, its
plugins\\platforms\\qwindows.dll into platforms\\ and plugins\\styles\\qwindowsvistastyle.dll
into styles\\. The installer puts the programs in %LOCALAPPDATA%\\Programs\\HAVENTIDE Editor.
TEXT
} >"$out/README.txt"
# Text files for Windows: lines end in CR LF, as Notepad of Windows before 10 expects.
for file in "$out"/*.txt; do
  sed -i 's/\r*$/\r/' "$file"
done
echo "licences: $(cd "$out" && ls | paste -sd' '); Qt parts: $(grep -c '^=\{79\}' "$out/Qt-third-party.txt" | awk '{print $1 / 2}')"
