#!/usr/bin/env bash
# Configures and builds in ./build (or $GESTAO_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${GESTAO_BUILD:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${GESTAO_JOBS:-$(nproc)}" -- --no-print-directory
