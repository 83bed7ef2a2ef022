#!/usr/bin/env bash
# Checks an installed tree of the editor, as laid out by
#   cmake --install build --prefix PREFIX
# (or the /usr tree of the Debian package, unpacked with dpkg-deb -x DEB DIR,
# then PREFIX is DIR/usr).
#
# Usage: packaging/validate.sh PREFIX
#
# It checks that the programs, the help text and the icon are there, validates
# the desktop entry with desktop-file-validate, the AppStream metadata with
# appstreamcli (without network), and the MIME package by building a MIME
# database from it in a temporary folder; renders the manual pages with all of
# groff's warnings, which must be none; checks that the bash completion loads,
# and that the copyright file and the changelog are there. It exits nonzero
# with a message on the first failure. The tools come from the Debian packages
# desktop-file-utils, appstream, shared-mime-info, libxml2-utils and man-db;
# this script installs nothing.
set -euo pipefail

readonly APP_ID=org.haventide.Editor
readonly MIME_TYPE=application/x-haventide-save
readonly MIME_GLOB='*.gam'

fail() {
    echo "validate.sh: FAILED: $*" >&2
    exit 1
}

step() {
    echo "== $*"
}

if [[ $# -ne 1 ]]; then
    echo "usage: $0 PREFIX" >&2
    exit 2
fi
prefix=${1%/}
[[ -d $prefix ]] || fail "no folder $prefix"

need_tool() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (Debian package $2)"
}
need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream
need_tool update-mime-database shared-mime-info
need_tool xmllint libxml2-utils
need_tool man man-db

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- files -----------------------------------------------------------------
step "files in $prefix"
editor=$prefix/bin/haventide-editor
[[ -f $editor && -x $editor ]] || fail "$editor is missing or not executable"
echo "ok: $editor"
if [[ -e $prefix/bin/haventide-cli ]]; then
    [[ -x $prefix/bin/haventide-cli ]] || fail "$prefix/bin/haventide-cli is not executable"
    echo "ok: $prefix/bin/haventide-cli"
else
    echo "note: $prefix/bin/haventide-cli is not installed (not built)"
fi
readme=$prefix/share/haventide-editor/readme
[[ -f $readme && -s $readme ]] || fail "the help text $readme is missing or empty"
echo "ok: $readme"
icon=$prefix/share/icons/hicolor/scalable/apps/$APP_ID.svg
[[ -f $icon ]] || fail "the icon $icon is missing"
xmllint --noout "$icon" || fail "the icon $icon is not well-formed XML"
grep -q '<svg' "$icon" || fail "the icon $icon holds no <svg> element"
echo "ok: $icon"

# --- desktop entry ---------------------------------------------------------
step "desktop entries"
shopt -s nullglob
desktops=("$prefix"/share/applications/*.desktop)
[[ ${#desktops[@]} -gt 0 ]] || fail "no desktop entry in $prefix/share/applications"
[[ -f $prefix/share/applications/$APP_ID.desktop ]] \
    || fail "the desktop entry $prefix/share/applications/$APP_ID.desktop is missing"
for d in "${desktops[@]}"; do
    desktop-file-validate "$d" || fail "desktop-file-validate rejects $d"
    echo "ok: $d"
done
entry=$prefix/share/applications/$APP_ID.desktop
grep -qx "Icon=$APP_ID" "$entry" || fail "$entry does not name the icon $APP_ID"
grep -q "^MimeType=.*$MIME_TYPE;" "$entry" || fail "$entry does not list $MIME_TYPE"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" | head -n 1)
[[ -x $prefix/bin/$exec_program ]] \
    || fail "$entry starts '$exec_program', which is not in $prefix/bin"

# --- AppStream metadata ----------------------------------------------------
step "AppStream metadata"
metainfos=("$prefix"/share/metainfo/*.xml)
[[ ${#metainfos[@]} -gt 0 ]] || fail "no AppStream metadata in $prefix/share/metainfo"
[[ -f $prefix/share/metainfo/$APP_ID.metainfo.xml ]] \
    || fail "the metadata $prefix/share/metainfo/$APP_ID.metainfo.xml is missing"
for m in "${metainfos[@]}"; do
    appstreamcli validate --no-net "$m" || fail "appstreamcli rejects $m"
    echo "ok: $m"
done
# validate-tree also checks the metadata against the rest of the tree, such as
# the desktop entry it names as launchable; it wants the tree below usr/.
mkdir -p "$tmp/root"
ln -s "$(realpath "$prefix")" "$tmp/root/usr"
appstreamcli validate-tree --no-net "$tmp/root" \
    || fail "appstreamcli validate-tree rejects the installed tree $prefix"
echo "ok: the metadata matches the installed tree"

# --- MIME type -------------------------------------------------------------
step "MIME packages"
mime_xmls=("$prefix"/share/mime/packages/*.xml)
[[ ${#mime_xmls[@]} -gt 0 ]] || fail "no MIME package in $prefix/share/mime/packages"
[[ -f $prefix/share/mime/packages/$APP_ID.xml ]] \
    || fail "the MIME package $prefix/share/mime/packages/$APP_ID.xml is missing"
mkdir -p "$tmp/mime/packages"
for x in "${mime_xmls[@]}"; do
    xmllint --noout "$x" || fail "$x is not well-formed XML"
    cp "$x" "$tmp/mime/packages/"
done
# update-mime-database reports some mistakes on stderr but still exits 0, so
# its messages count as failures too. The temporary folder is named as the
# only data folder, which keeps it from noting that the folder is not in the
# search path.
if ! XDG_DATA_HOME="$tmp" XDG_DATA_DIRS="$tmp" \
        update-mime-database "$tmp/mime" 2>"$tmp/update-mime.log"; then
    cat "$tmp/update-mime.log" >&2
    fail "update-mime-database rejects the MIME packages"
fi
if [[ -s $tmp/update-mime.log ]]; then
    cat "$tmp/update-mime.log" >&2
    fail "update-mime-database complains about the MIME packages"
fi
grep -qxF "$MIME_TYPE" "$tmp/mime/types" || fail "the MIME database has no type $MIME_TYPE"
grep -qF ":$MIME_TYPE:$MIME_GLOB" "$tmp/mime/globs2" \
    || fail "the MIME database does not map $MIME_GLOB to $MIME_TYPE"
echo "ok: $MIME_TYPE for $MIME_GLOB"

# --- manual pages ----------------------------------------------------------
step "manual pages"
programs=(haventide-editor)
[[ -e $prefix/bin/haventide-cli ]] && programs+=(haventide-cli)
for program in "${programs[@]}"; do
    page=$prefix/share/man/man1/$program.1.gz
    [[ -f $page ]] || fail "the manual page $page is missing"
    gzip -t "$page" || fail "$page is not compressed with gzip"
    zgrep -q "^$program \\\\- " "$page" || fail "$page does not name $program in its NAME"
    # Rendered as lintian renders a page, with every warning of groff ("w": its "all" leaves
    # out undefined macros); any message is a fault of the page.
    if ! LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings=w -l "$page" \
            >"$tmp/page.txt" 2>"$tmp/page.log" || [[ -s $tmp/page.log ]]; then
        cat "$tmp/page.log" >&2
        fail "$page has warnings or errors"
    fi
    for section in SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES EXAMPLES; do
        grep -qx "$section" "$tmp/page.txt" || fail "$page has no section $section"
    done
    echo "ok: $page"
done
# The command line's page has each command's own --help.
if [[ ${#programs[@]} -eq 2 ]]; then
    for command in $("$prefix/bin/haventide-cli" --complete commands); do
        grep -q "^   haventide-cli $command \[options\]" "$tmp/page.txt" \
            || fail "the manual page of haventide-cli has no part on $command"
    done
    echo "ok: the manual page of haventide-cli tells each command"
fi

# --- bash completion -------------------------------------------------------
if [[ -e $prefix/bin/haventide-cli ]]; then
    step "bash completion"
    completion=$prefix/share/bash-completion/completions/haventide-cli
    [[ -f $completion ]] || fail "the bash completion $completion is missing"
    bash -c 'source "$1" && complete -p haventide-cli' completion "$completion" >/dev/null \
        || fail "$completion does not register a completion for haventide-cli"
    echo "ok: $completion"
fi

# --- the package's documents -----------------------------------------------
step "copyright and changelog"
docs=$prefix/share/doc/haventide-editor
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$docs/copyright" 2>/dev/null || fail "$docs/copyright is missing or not machine-readable"
grep -qx 'License: Expat' "$docs/copyright" || fail "$docs/copyright names no Expat licence"
echo "ok: $docs/copyright"
gzip -t "$docs/changelog.gz" 2>/dev/null || fail "$docs/changelog.gz is missing or no gzip file"
zgrep -q '^haventide-editor (' "$docs/changelog.gz" || fail "$docs/changelog.gz is no changelog"
echo "ok: $docs/changelog.gz"

echo "validate.sh: all checks passed for $prefix"
