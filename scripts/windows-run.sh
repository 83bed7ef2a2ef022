#!/bin/bash
# Runs a program of the Windows build under Wine, with the cross-built Qt and the MinGW
# runtime on its DLL path: the tests' emulator, and how scripts/windows.sh starts the programs.
# HAVENTIDE_QT_PREFIX names the Qt; the Wine prefix is its own, in the cache, made on first use.
set -euo pipefail
cache=${HAVENTIDE_CACHE:-$HOME/.cache/haventide}
qt_prefix=${HAVENTIDE_QT_PREFIX:-$cache/qt-6.4.2-mingw-w64}
export WINEPREFIX=${HAVENTIDE_WINEPREFIX:-$cache/wine-tests}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine shows the machine's root as drive Z:. Qt finds its plugins beside its own DLL's
# folder, in $qt_prefix/plugins.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
WINEPATH="$(windows_path "$qt_prefix/bin");$(windows_path /usr/lib/gcc/x86_64-w64-mingw32/12-posix)"
export WINEPATH="$WINEPATH;$(windows_path /usr/x86_64-w64-mingw32/lib)"
# Wine cannot tell the volume serial of the machine's root and says so on every file query.
exec wine "$@" 2> >(grep -v --line-buffered 'FS volume label and serial are not available' >&2)
