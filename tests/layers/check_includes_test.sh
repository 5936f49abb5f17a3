#!/usr/bin/env bash
# tools/check-includes.sh on a small tree of its own: the clean tree passes,
# and each planted include below makes it fail with its reason.
# Usage: tests/layers/check_includes_test.sh <source root>
set -uo pipefail
check="$1/tools/check-includes.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tintaray-layers-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One file on each floor, each including one below it, as the real tree does.
make_clean_tree() {
    local root=$1
    mkdir -p "$root"/{pc/model,pc/dos,host/terminal,host/linux,console,settings,customizer,programs}
    mkdir -p "$root"/viewer/{main,commands,drawing,core,matching}
    echo '#pragma once' > "$root/pc/machine.h"
    echo '#include "pc/machine.h"' > "$root/pc/model/pc_model.h"
    echo '#include "pc/machine.h"' > "$root/pc/dos/dos_machine.h"
    echo '#include "pc/model/pc_model.h"' > "$root/host/terminal/painter.h"
    echo '#include "host/terminal/painter.h"' > "$root/host/linux/terminal.cpp"
    echo '#include "pc/machine.h"' > "$root/console/video.h"
    echo '#pragma once' > "$root/settings/block.h"
    printf '#include "settings/block.h"\n#include "console/video.h"\n' > "$root/customizer/flow.cpp"
    echo '#include <cstdint>' > "$root/viewer/matching/matcher.h"
    echo '#include "viewer/matching/matcher.h"' > "$root/viewer/core/state.h"
    echo '#include "viewer/core/state.h"' > "$root/viewer/drawing/redraw.h"
    echo '#include "viewer/drawing/redraw.h"' > "$root/viewer/commands/find.h"
    printf '#include "viewer/commands/find.h"\n#include "console/video.h"\n' > "$root/viewer/main/start.cpp"
    printf '#include "host/linux/terminal.h"\n#include "viewer/main/start.h"\n' > "$root/programs/main.cpp"
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

make_clean_tree "$work/clean"
if ! out=$(bash "$check" "$work/clean" 2>&1); then
    fail "the clean tree is refused: $out"
fi

# file | line planted at its end | what the refusal names
plants=(
    'viewer/core/state.h|#include "pc/model/pc_model.h"|viewer/core may not include pc/model'
    'console/video.h|#include "pc/dos/dos_machine.h"|console may not include pc/dos'
    'customizer/flow.cpp|#include "host/linux/terminal.h"|customizer may not include host/linux'
    'settings/block.h|#include "console/video.h"|settings may not include console'
    'viewer/core/state.h|#include "viewer/commands/find.h"|viewer/core may not include viewer/commands'
    'viewer/matching/matcher.h|#include "viewer/core/state.h"|viewer/matching may not include viewer/core'
    'host/terminal/painter.h|#include "host/linux/terminal.h"|host/terminal may not include host/linux'
    'pc/model/pc_model.h|#include "host/terminal/painter.h"|pc/model may not include host/terminal'
    'pc/machine.h|#include "pc/model/pc_model.h"|pc may not include pc/model'
    'viewer/main/start.cpp|#include <viewer/core/state.h>|a project header in angle brackets'
    'console/video.h|#include <pc/machine.h>|a project header in angle brackets'
    'viewer/drawing/redraw.h|#include "../core/state.h"|a relative include'
)
for plant in "${plants[@]}"; do
    IFS='|' read -r file line reason <<< "$plant"
    rm -rf "$work/planted"
    cp -r "$work/clean" "$work/planted"
    echo "$line" >> "$work/planted/$file"
    if out=$(bash "$check" "$work/planted" 2>&1); then
        fail "$file with $line passes"
    elif [[ $out != *"$reason"* ]]; then
        fail "$file with $line is refused, but not as \"$reason\": $out"
    fi
done

# A file outside every known floor, and a tree with no source at all.
rm -rf "$work/planted"
cp -r "$work/clean" "$work/planted"
mkdir -p "$work/planted/host/misc"
echo '#pragma once' > "$work/planted/host/misc/odd.h"
if out=$(bash "$check" "$work/planted" 2>&1) || [[ $out != *"not a known layer"* ]]; then
    fail "a file outside the known floors is not refused: $out"
fi
mkdir -p "$work/empty"
if out=$(bash "$check" "$work/empty" 2>&1) || [[ $out != *"no source files"* ]]; then
    fail "an empty tree is not refused: $out"
fi

((failures == 0)) && echo "every planted include refused, the clean tree passes"
exit $((failures > 0))
