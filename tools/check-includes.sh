#!/usr/bin/env bash
# Fails when an include points upward: between the layers
# (programs -> viewer, customizer -> settings, console -> pc; programs ->
# host/linux -> host/terminal -> pc/model -> pc) or between the viewer's
# floors (main -> commands -> drawing -> core -> matching).
# A floor may include its own files and those of the floors below it.
# The model of the PC (pc/model/) and the DOS implementation (pc/dos/) are
# units of their own: only the programs and host/ reach them; the system
# code sees the contract in pc/ alone.
# Refused as well: a relative include ("../x.h"), which would hide the layer
# it reaches, and a project header named in angle brackets, which looks like
# a system header and slips past the rule. A tree with no source files fails
# too, so that a wrong root never passes.
# Usage: tools/check-includes.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A may_include=(
    [programs]="viewer customizer host/linux host/terminal settings console pc pc/model pc/dos"
    [viewer]="settings console pc"
    [customizer]="settings console pc"
    [settings]="pc"
    [console]="pc"
    [host/linux]="host/terminal pc/model pc"
    [host/terminal]="pc/model pc"
    [pc/model]="pc"
    [pc/dos]="pc"
    [pc]=""
    [viewer/main]="viewer/commands viewer/drawing viewer/core viewer/matching"
    [viewer/commands]="viewer/drawing viewer/core viewer/matching"
    [viewer/drawing]="viewer/core viewer/matching"
    # The Viewer record holds the prepared pattern list, so the matcher, pure,
    # is the lowest floor.
    [viewer/core]="viewer/matching"
    [viewer/matching]=""
)
top_folders="programs viewer customizer settings console host pc"

# The layer or floor a path belongs to: viewer/<floor>, host/<side>,
# pc/model or pc/dos, or its top folder.
unit_of() {
    local top=${1%%/*}
    case $top in
        viewer | host | pc)
            if [[ $1 == "$top"/*/* ]]; then
                local rest=${1#"$top"/}
                echo "$top/${rest%%/*}"
                return
            fi
            ;;
    esac
    echo "$top"
}

allowed() {  # allowed FROM TO
    [[ $1 == "$2" ]] && return 0
    local from=$1 to=$2
    # Between a viewer floor and another layer, the viewer's own rule holds.
    if [[ $from == viewer/* && $to != viewer/* ]]; then from=viewer; fi
    [[ $to == viewer/* && $from != viewer/* ]] && to=viewer
    [[ $from == "$to" ]] && return 0
    [[ " ${may_include[$from]} " == *" $to "* ]]
}

mapfile -t files < <(find $top_folders -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)
if ((${#files[@]} == 0)); then
    echo "no source files under $(pwd): not the project's source root"
    exit 1
fi

faults=0
for file in "${files[@]}"; do
    from=$(unit_of "$file")
    if [[ -z ${may_include[$from]+set} ]]; then
        echo "$file: $from is not a known layer or floor (add it to tools/check-includes.sh)"
        faults=$((faults + 1))
        continue
    fi
    while IFS= read -r line; do
        echo "$file:$line: a relative include; name the header from the source root (\"viewer/main/start_up.h\")"
        faults=$((faults + 1))
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.' "$file" | cut -d: -f1)
    while IFS= read -r line; do
        echo "$file:$line: a project header in angle brackets; name it in quotes (\"pc/machine.h\")"
        faults=$((faults + 1))
    done < <(grep -n -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*<(${top_folders// /|}|tests|tools)/" "$file" |
        cut -d: -f1)
    while IFS= read -r header; do
        to=$(unit_of "$header")
        [[ -z ${may_include[$to]+set} ]] && continue  # not one of ours
        if ! allowed "$from" "$to"; then
            echo "$file includes $header: $from may not include $to (includes point down only)"
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
done

if ((faults > 0)); then
    echo "$faults upward, relative or angle-bracket include(s)"
    exit 1
fi
