#!/usr/bin/env bash
# Every path docs/ARCHITECTURE.md names exists: each `name` in backquotes
# that holds a slash or ends as a file does, and each folder of its tree of
# folders. A path with a <placeholder> in it stands for one yet to be made.
# Usage: tests/docs/architecture_paths_test.sh <source root> [page]
set -uo pipefail
root=$1
page=${2:-$root/docs/ARCHITECTURE.md}
[[ -f $page ]] || { echo "FAIL: no $page"; exit 1; }

mapfile -t quoted < <(grep -o '`[^`]*`' "$page" | tr -d '`' | sort -u)
mapfile -t tree < <(awk '/^```/ { inside = !inside; next } inside { print $1 }' "$page" | grep '/$')

missing=0
checked=0
for name in "${quoted[@]}" "${tree[@]}"; do
    [[ $name == *'<'* || $name == *' '* ]] && continue
    [[ $name == */* || $name =~ \.(h|cpp|md|txt|sh|py|cmake|CUS|DOC)$ ]] || continue
    checked=$((checked + 1))
    if [[ ! -e $root/$name ]]; then
        echo "FAIL: $page names $name, which is not in the tree"
        missing=$((missing + 1))
    fi
done
if ((checked == 0)); then
    echo "FAIL: $page names no path at all"
    exit 1
fi
((missing == 0)) && echo "all $checked paths named exist"
exit $((missing > 0))
