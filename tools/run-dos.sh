#!/usr/bin/env bash
# Builds the DOS programs (build-dos/) and starts DOSBox on them, its drive
# C: the build folder, with the viewer showing its manual. TINTKIT.EXE,
# TINTARY.SKL and TINTARY.CUS stand beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos.cmake > /dev/null
cmake --build build-dos -j "$(nproc)"
exec dosbox -c "mount c \"$PWD/build-dos\"" -c "c:" -c "TINTARY.EXE"
