#!/usr/bin/env bash
# Builds the Release tree in build/ and starts Morvane; "./run.sh sorrelin"
# starts Sorrelin under its test host sorrelin_host instead.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF -DMORVANE_BENCH=ON
cmake --build build
if [[ ${1:-} == sorrelin ]]; then
    shift
    exec build/src/app/sorrelin_host "$@"
fi
exec build/src/app/morvane "$@"
