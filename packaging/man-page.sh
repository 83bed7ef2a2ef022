#!/usr/bin/env bash
# Makes a program's manual page from its --help with help2man, compressed as Debian wants it.
#
# Usage: packaging/man-page.sh PROGRAM INCLUDE NAME CHANGELOG OUTPUT.1.gz
#
# INCLUDE is help2man's include file of the sections that --help does not tell, NAME the
# page's one-line description. The page is dated with the latest entry of CHANGELOG, so the
# same sources make the same page. A program that has commands (haventide-cli --complete
# commands) gets a section COMMANDS with each command's own --help.
set -euo pipefail
# The page is the same in every builder's language: help2man names the month and translates its
# headings in the locale's.
export LC_ALL=C.UTF-8
unset LANGUAGE

# Run by help2man in place of the program: the program's --help with its commands' after it.
if [[ -n ${HAVENTIDE_MAN_PROGRAM-} ]]; then
    program=$HAVENTIDE_MAN_PROGRAM
    # A help that names a folder of the user's (the versions kept) names it as the page's
    # reader finds it, ~/.local/share/..., not as the builder's home holds it.
    unset XDG_DATA_HOME XDG_CONFIG_HOME
    export HOME='~'
    "$program" "$@"
    [[ $1 == --help ]] || exit 0
    commands=$("$program" --complete commands 2>/dev/null) || exit 0
    printf '\n*Commands*\n'
    for command in $commands; do
        # Each command a sub-section: its usage line as the title, then the paragraphs of
        # its description and its options and arguments as one list (help2man would take a
        # heading "Options:" for the page's OPTIONS).
        "$program" "$command" --help | sed -e 's/^Usage: \(.*\)$/\1:/' \
            -e '2,/^Options:$/{/^Options:$/d;/^$/!s/^/  /;b}' -e '/^Arguments:$/d' -e '/^$/d'
        echo
    done
    exit 0
fi

[[ $# -eq 5 ]] || { echo "usage: $0 PROGRAM INCLUDE NAME CHANGELOG OUTPUT.1.gz" >&2; exit 2; }
program=$1 include=$2 name=$3 changelog=$4 output=$5
trailer=$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)
SOURCE_DATE_EPOCH=$(date -d "$trailer" +%s)
export SOURCE_DATE_EPOCH

page=${output%.gz}
HAVENTIDE_MAN_PROGRAM=$(realpath "$program") help2man --no-info --section 1 \
    --include "$include" --name "$name" --output "$page" "$(realpath "$0")"
gzip -9n -f "$page"
