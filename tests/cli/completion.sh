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
export HOME=$tmp/named # ~/sample.gam
mkdir -p saves/older
touch saves/first.gam saves/second.gam "saves/my game.gam" saves/UPPER.GAM \
    saves/first.gam.bak saves/notes.txt saves/gam saves/ships.json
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

# The sample save with labels that set's assignments must quote: ship 1 named 7, which reads
# as a number; ship 2 with quotes, a dollar and blanks; ship 4 named as ship 5 is. The name of
# ship N (from 1) is the first 16 bytes of its record in the SHIP section.
mkdir named
"$make_sample" named/sample.gam >/dev/null 2>&1 || fail "make-sample-save wrote no named/sample.gam"
ships=$("$cli" info named/sample.gam | sed -n 's/^SHIP *at //p')
rename_ship() { # NUMBER NAME
    { printf '%s' "$2"; head -c $((16 - ${#2})) /dev/zero; } \
        | dd of=named/sample.gam bs=1 seek=$((ships + 20 + 436 * ($1 - 1))) conv=notrunc 2>/dev/null
}
rename_ship 1 7
rename_ship 2 "Kap'n \"Blau\" \$1"
rename_ship 4 Elbkrone
cp named/sample.gam "named/my sample.gam"
[[ $("$cli" --complete labels ship named/sample.gam | sed -n '1,4p' | paste -sd '|') == \
    "\"7\"|Kap'n \"Blau\" \$1|Graue Gans|Silbermöwe" ]] \
    || fail "named/sample.gam has not the ships' labels it was made with"

# Splits LINE into COMP_WORDS as bash does: at blanks outside quotes, "=" and ":" outside
# quotes words of their own, the quotes and backslashes kept. Sets `word` to what bash hands
# the completion function as the word being completed: the last one, the part after a quote
# that is still open in it, nothing after "=" or ":".
split_line() {
    local line=$1 open= quoted=0 i c
    COMP_WORDS=() word=
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ -n $open ]]; then
            [[ $c == "$open" ]] && open=
            if [[ $open == \" && $c == \\ ]]; then
                word+=$c i=$((i + 1)) c=${line:i:1}
            fi
            word+=$c
        elif [[ $c == [\'\"] ]]; then
            open=$c quoted=${#word}
            word+=$c
        elif [[ $c == \\ ]]; then
            word+=$c${line:i+1:1} i=$((i + 1))
        elif [[ $c == [[:blank:]=:] ]]; then
            [[ -n $word ]] && COMP_WORDS+=("$word")
            [[ $c == [=:] ]] && COMP_WORDS+=("$c")
            word=
        else
            word+=$c
        fi
    done
    if [[ -n $word || $line == *[[:blank:]] ]]; then
        COMP_WORDS+=("$word")
        [[ -z $open ]] || word=${word:quoted+1}
    else
        word= # the line ends in "=" or ":", the word being completed
    fi
}

# The replies at the end of LINE, sorted, joined by " | ".
completions() {
    local line=$1 word
    split_line "$line"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _haventide_cli "$cli" "$word" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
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
    "haventide-cli apply saves/first.gam saves/s|saves/ships.json"
    "haventide-cli apply --dry-run saves/first.gam saves/|saves/older | saves/ships.json"
    "haventide-cli edit saves/first.gam --kind s|ship"
    "haventide-cli --v|--version"
    "haventide-cli dump --kind |castle | kontor | player | ship | yard"
    "haventide-cli dump --kind=|castle | kontor | player | ship | yard"
    "haventide-cli dump saves/first.gam --kind=s|ship"
    "haventide-cli dump --kind ship saves/f|saves/first.gam"
    "haventide-cli dump --kind=ship saves/first.gam |--help | --json | --kind"
    "haventide-cli dump saves/first.gam --|--help | --json | --kind"
    "haventide-cli check --s|--strict"
    "haventide-cli set --d|--dry-run"
    "haventide-cli info saves/|saves/UPPER.GAM | saves/first.gam | saves/kept.gam | saves/my game.gam | saves/older | saves/second.gam"
    "haventide-cli info saves/m|saves/my game.gam"
    "haventide-cli info saves/first.gam |--help | --json"
    "haventide-cli set saves/s|saves/second.gam"
    "haventide-cli diff saves/first.gam saves/f|saves/first.gam | saves/first.gam.bak"
    "haventide-cli diff saves/first.gam.bak saves/first.gam |--help | --json"
    "haventide-cli set saves/first.gam |castle[ | kontor[ | player[ | ship[ | yard["
    "haventide-cli set saves/first.gam p|player["
    "haventide-cli set saves/first.gam kontor[1].Ho|kontor[1].Holz="
    "haventide-cli set saves/first.gam kontor[Nordhafen].Ho|kontor[Nordhafen].Holz="
    "haventide-cli set saves/first.gam ship[1].cannons=5 'ship[\"7\"].can|ship[\"7\"].cannons="
    "haventide-cli set saves/first.gam ship[\\\"7\\\"].can|ship[\\\"7\\\"].cannons="
    "haventide-cli set saves/first.gam castle[2].area3.tr|castle[2].area3.training="
    "haventide-cli set saves/first.gam player[1].a|player[1].allBuildings="
    "haventide-cli set saves/first.gam kontor[1].|$(keys_of kontor 1)"
    # After KIND[ the labels of the kind's records in the save, quoted as the word is so far;
    # a label that two ships have names neither. A file that is no save has no labels.
    "haventide-cli set named/sample.gam ship[Gr|ship[Graue\\ Gans\\ 2]. | ship[Graue\\ Gans\\ 3]. | ship[Graue\\ Gans]."
    "haventide-cli set named/sample.gam 'ship[Gr|ship[Graue Gans 2]. | ship[Graue Gans 3]. | ship[Graue Gans]."
    "haventide-cli set named/sample.gam \"ship[Gr|ship[Graue Gans 2]. | ship[Graue Gans 3]. | ship[Graue Gans]."
    "haventide-cli set named/sample.gam ship[Graue\\ Gans\\ |ship[Graue\\ Gans\\ 2]. | ship[Graue\\ Gans\\ 3]."
    "haventide-cli set named/sample.gam ship['Graue Gans |Graue Gans 2]. | Graue Gans 3]."
    "haventide-cli set named/sample.gam ship[Kap|ship[Kap\\'n\\ \\\"Blau\\\"\\ \\\$1]."
    "haventide-cli set named/sample.gam 'ship[Kap|ship[Kap'\\''n \"Blau\" \$1]."
    "haventide-cli set named/sample.gam \"ship[Kap|ship[Kap'n \\\"Blau\\\" \\\$1]."
    "haventide-cli set named/sample.gam ship[\\\"|ship[\\\"7\\\"]."
    "haventide-cli set named/sample.gam 'ship[\"|ship[\"7\"]."
    "haventide-cli set named/sample.gam ship[Elb|ship[Elbkrone\\ 2]. | ship[Elbkrone\\ 3]."
    "haventide-cli set named/sample.gam kontor[S|kontor[Südmark]."
    "haventide-cli set named/sample.gam player[|player[Henrike]. | player[Jost]. | player[Marten]. | player[Wiebke]."
    "haventide-cli set named/sample.gam boat[|"
    "haventide-cli set saves/notes.txt ship[|"
    "haventide-cli set saves/missing.gam ship[|"
    "haventide-cli set ~/sample.gam ship[Kr|ship[Kranich\\ 2]. | ship[Kranich\\ 3]. | ship[Kranich]."
    "haventide-cli set named/my\\ sample.gam ship[Kr|ship[Kranich\\ 2]. | ship[Kranich\\ 3]. | ship[Kranich]."
    "haventide-cli set 'named/my sample.gam' ship[Kr|ship[Kranich\\ 2]. | ship[Kranich\\ 3]. | ship[Kranich]."
    "haventide-cli set --dry-run named/sample.gam --no-backup ship[Kr|ship[Kranich\\ 2]. | ship[Kranich\\ 3]. | ship[Kranich]."
    "haventide-cli set named/sample.gam ship[1].cannons=5 ship[Kr|ship[Kranich\\ 2]. | ship[Kranich\\ 3]. | ship[Kranich]."
    # Then the keys, for a label in quotes too.
    "haventide-cli set named/sample.gam ship[Graue\\ Gans].own|ship[Graue\\ Gans].owner="
    "haventide-cli set named/sample.gam 'ship[Graue Gans].own|ship[Graue Gans].owner="
    "haventide-cli set named/sample.gam 'ship[Graue Gans].'own|ship[Graue\\ Gans].owner="
    # After the = of a field of a code table its names, of a flag true and false, of a number
    # max and min where the page has such buttons.
    "haventide-cli set saves/first.gam ship[1].owner=|Pirat | Player\\ 0 | Player\\ 1 | Player\\ 2 | Player\\ 3 | Trader"
    "haventide-cli set saves/first.gam ship[1].owner=Pi|Pirat"
    "haventide-cli set saves/first.gam ship[1].class=Li|Little\\ Tradership | Little\\ Warship"
    "haventide-cli set saves/first.gam ship[1].class='Little T|Little Tradership"
    "haventide-cli set saves/first.gam ship[1].class=Little\\ T|Little\\ Tradership"
    "haventide-cli set named/sample.gam 'ship[Graue Gans].owner=Pi|ship[Graue Gans].owner=Pirat"
    "haventide-cli set named/sample.gam ship[Graue\\ Gans].owner=Pi|Pirat"
    "haventide-cli set named/sample.gam ship[1].cannons=5 ship[2].owner=T|Trader"
    "haventide-cli set saves/first.gam player[1].allBuildings=|false | true"
    "haventide-cli set saves/first.gam kontor[1].Holz=|max | min"
    "haventide-cli set saves/first.gam ship[1].frob=|"
    "haventide-cli set saves/first.gam ship[1].cannons=5 --d|--dry-run"
    "haventide-cli set saves/first.gam boat[1].|"
    "haventide-cli restore saves/kept.gam |1 | 2 | 3"
    "haventide-cli restore saves/kept.gam 2|2"
    "haventide-cli restore --dry-run saves/kept.gam |1 | 2 | 3"
    "haventide-cli restore --json --dry-run saves/kept.gam |1 | 2 | 3"
    "haventide-cli restore saves/kept.gam --dry-run |1 | 2 | 3"
    "haventide-cli restore --dry-run saves/first.gam |"
    "haventide-cli restore saves/kept.gam 1 |--dry-run | --help | --json | --trust-layout"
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
