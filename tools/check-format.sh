#!/usr/bin/env bash
# Fails when a C++ file of the tree is not as clang-format writes it
# (.clang-format at the root): the tree keeps one style.
# Usage: tools/check-format.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" > /dev/null; then
    echo "$format is not installed (tools/install-deps.sh installs it)"
    exit 1
fi
mapfile -t files < <(find programs viewer customizer settings console pc host tests bench tools \
    \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) 2> /dev/null | sort)
if ((${#files[@]} == 0)); then
    echo "no C++ files under $(pwd): not the project's source root"
    exit 1
fi
"$format" --dry-run -Werror "${files[@]}"
