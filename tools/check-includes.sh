#!/usr/bin/env bash
# Fails when an include points upward: between the top-level layers
# (programs -> viewer, customizer -> settings, console -> pc; host -> pc) or
# between the viewer's floors (main -> commands -> drawing -> core -> matching).
# A floor may include its own files and those of the floors below it.
# A relative include ("../x.h") is refused: it would hide which layer it
# reaches, so every include names its header from the source root.
# Usage: tools/check-includes.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

declare -A may_include=(
    [programs]="viewer customizer host settings console pc"
    [viewer]="settings console pc"
    [customizer]="settings console pc"
    [host]="pc"
    [settings]="pc"
    [console]="pc"
    [pc]=""
    [viewer/main]="viewer/commands viewer/drawing viewer/core viewer/matching"
    [viewer/commands]="viewer/drawing viewer/core viewer/matching"
    [viewer/drawing]="viewer/core viewer/matching"
    # The Viewer record holds the prepared pattern list, so the matcher, pure,
    # is the lowest floor.
    [viewer/core]="viewer/matching"
    [viewer/matching]=""
)

# The layer or floor a path belongs to: viewer/<floor>, or its top folder.
unit_of() {
    local top=${1%%/*}
    if [[ $top == viewer && $1 == viewer/*/* ]]; then
        local rest=${1#viewer/}
        echo "viewer/${rest%%/*}"
    else
        echo "$top"
    fi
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

faults=0
while IFS= read -r file; do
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
    while IFS= read -r header; do
        to=$(unit_of "$header")
        [[ -z ${may_include[$to]+set} ]] && continue  # not one of ours
        if ! allowed "$from" "$to"; then
            echo "$file includes $header: $from may not include $to (includes point down only)"
            faults=$((faults + 1))
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
done < <(find programs viewer customizer host settings console pc -name '*.h' -o -name '*.cpp' | sort)

if ((faults > 0)); then
    echo "$faults upward or relative include(s)"
    exit 1
fi
