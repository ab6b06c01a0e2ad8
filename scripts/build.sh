#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [DIR [cmake options...]]
# Every target by default; FM_TARGETS="fm ..." builds only those (and what
# they need).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
targets=()
for target in ${FM_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
