#!/usr/bin/env bash
# Builds the programs and starts the delivered viewer on its manual.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTINTARAY_TESTS=OFF
cmake --build build -j "$(nproc)"
if [ -x build/tintary ]; then
  cd build && exec ./tintary TINTARY.DOC
else
  echo "The viewer is not built yet; the build finished."
fi
