#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, the end-to-end terminal tests included, then each fuzz
# target briefly (tools/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build-test -DTINTARAY_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-test -j "$(nproc)"
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
# Every fuzz target for a few seconds on its seeds; a finding fails the run.
tools/fuzz.sh --brief
