#!/usr/bin/env bash
# The bash completion of haventide-cli (packaging/haventide-cli.bash-completion), asked as bash
# asks it when Tab is pressed at the end of a command line: the line split into COMP_WORDS as
# bash splits it, the completion function called, its COMPREPLY compared with what it must
# offer. Saves are completed in a folder of our own files; the numbers of the versions kept
# after restore's save, of a sample save that set wrote three times.
#
# Usage: tests/cli/completion.sh HAVENTIDE-CLI COMPLETION-FILE MAKE-SAMPLE-SAVE
set -uo pipefail
cli=$(realpath "$1")
source "$2"
make_sample=$(realpath "$3")

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

complete -p haventide-cli 2>/dev/null | grep -qx 'complete -F _haventide_cli haventide-cli' \
    || fail "sourcing the file does not register _haventide_cli for haventide-cli"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
mkdir -p saves/older
touch saves/first.gam saves/second.gam "saves/my game.gam" saves/UPPER.GAM \
    saves/first.gam.bak saves/notes.txt saves/gam
# A file that kontor[1].Holz= would name as a pattern.
touch kontor1.Holz=
# The versions and the settings of this test's own.
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
"$make_sample" saves/kept.gam >/dev/null 2>&1 || fail "make-sample-save wrote no saves/kept.gam"
for cannons in 1 2 3; do
    "$cli" set saves/kept.gam "ship[1].cannons=$cannons" >/dev/null \
        || fail "set ship[1].cannons=$cannons failed"
done
[[ $("$cli" --complete versions saves/kept.gam | paste -sd ' ') == '1 2 3' ]] \
    || fail "set kept no three versions of saves/kept.gam"

# The replies at the end of LINE, sorted, joined by " | ". bash makes "=" a word of its own.
completions() {
    local line=$1
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _haventide_cli "$cli" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | sed '/^$/d' | paste -sd '|' | sed 's/|/ | /g'
}

# Every key of the kind's catalogue as set's assignment to ENTRY offers it.
keys_of() { # KIND ENTRY
    "$cli" --complete keys "$1" | sed "s/^/$1[$2]./; s/\$/=/" | LC_ALL=C sort | paste -sd '|' \
        | sed 's/|/ | /g'
}
[[ $("$cli" --complete keys kontor | wc -l) -ge 23 ]] || fail "the kontor has fewer keys than goods"

# line | what it must offer
cases=(
    "haventide-cli |--help | --version | apply | check | diff | dump | edit | info | restore | set | versions"
    "haventide-cli d|diff | dump"
    "haventide-cli --v|--version"
    "haventide-cli dump --kind |castle | kontor | player | ship | yard"
    "haventide-cli dump --kind=|castle | kontor | player | ship | yard"
    "haventide-cli dump saves/first.gam --kind=s|ship"
    "haventide-cli dump --kind ship saves/f|saves/first.gam"
    "haventide-cli dump --kind=ship saves/first.gam |--help | --help-all | --json | --kind"
    "haventide-cli dump saves/first.gam --|--help | --help-all | --json | --kind"
    "haventide-cli check --s|--strict"
    "haventide-cli set --d|--dry-run"
    "haventide-cli info saves/|saves/UPPER.GAM | saves/first.gam | saves/kept.gam | saves/my game.gam | saves/older | saves/second.gam"
    "haventide-cli info saves/m|saves/my game.gam"
    "haventide-cli info saves/first.gam |--help | --help-all | --json"
    "haventide-cli set saves/s|saves/second.gam"
    "haventide-cli diff saves/first.gam saves/f|saves/first.gam | saves/first.gam.bak"
    "haventide-cli diff saves/first.gam.bak saves/first.gam |--help | --help-all | --json"
    "haventide-cli set saves/first.gam |castle[ | kontor[ | player[ | ship[ | yard["
    "haventide-cli set saves/first.gam p|player["
    "haventide-cli set saves/first.gam kontor[1].Ho|kontor[1].Holz="
    "haventide-cli set saves/first.gam kontor[Nordhafen].Ho|kontor[Nordhafen].Holz="
    "haventide-cli set saves/first.gam ship[1].cannons=5 ship[\"7\"].can|ship[\"7\"].cannons="
    "haventide-cli set saves/first.gam castle[2].area3.tr|castle[2].area3.training="
    "haventide-cli set saves/first.gam player[1].a|player[1].allBuildings="
    "haventide-cli set saves/first.gam kontor[1].|$(keys_of kontor 1)"
    "haventide-cli set saves/first.gam ship[1].owner=|"
    "haventide-cli set saves/first.gam boat[1].|"
    "haventide-cli restore saves/kept.gam |1 | 2 | 3"
    "haventide-cli restore saves/kept.gam 2|2"
    "haventide-cli restore --dry-run saves/kept.gam |1 | 2 | 3"
    "haventide-cli restore --json --dry-run saves/kept.gam |1 | 2 | 3"
    "haventide-cli restore saves/kept.gam --dry-run |1 | 2 | 3"
    "haventide-cli restore --dry-run saves/first.gam |"
    "haventide-cli restore saves/kept.gam 1 |--dry-run | --help | --help-all | --json"
    "haventide-cli restore --dry-run saves/k|saves/kept.gam"
    "haventide-cli frob |"
)
for row in "${cases[@]}"; do
    line=${row%%|*} expected=${row#*|}
    got=$(completions "$line")
    [[ $got == "$expected" ]] || fail "'$line' offers '$got', not '$expected'"
done

[[ $failures -eq 0 ]] || { echo "$failures of ${#cases[@]} cases failed" >&2; exit 1; }
echo "all ${#cases[@]} cases passed"
