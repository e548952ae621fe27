#!/usr/bin/env bash
# Configures and builds in ./build (or $GESTAO_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${GESTAO_BUILD:-build}
# The compiler cache serves every checkout of the same sources: paths under
# the checkout are hashed relative to it, and the precompiled header of the
# Qt includes is accepted (without these ccache refuses every compile that
# uses it).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${GESTAO_JOBS:-$(nproc)}" -- --no-print-directory
