#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (default 60), starting from its
# committed corpus; new inputs go to build-fuzz/corpus-NAME, findings to
# build-fuzz/NAME-crash-*.  Prints executions and findings per target and
# exits 1 when any target found something.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/setup.sh
CXX=clang++ scripts/build.sh build-fuzz -DFM_FUZZ=ON -DFM_TESTS=OFF -DFM_BENCH=OFF
status=0
printf '%-24s %12s %8s %s\n' target executions seconds findings
for target in fuzz/*_fuzz.cc; do
  name=$(basename "$target" .cc)
  # Absolute, since a target may change its working directory at start.
  work="$PWD/build-fuzz/corpus-$name"
  mkdir -p "$work"
  cp -rn "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  log="build-fuzz/$name.log"
  found=0
  build-fuzz/"$name" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$PWD/build-fuzz/$name-" \
    "$work" >/dev/null 2>"$log" || found=1
  runs=$(grep -oE '#[0-9]+' "$log" | tail -1 | tr -d '#')
  printf '%-24s %12s %8s %s\n' "$name" "${runs:-0}" "$seconds" "$([ $found = 0 ] && echo none || echo "see $log")"
  [ $found = 0 ] || status=1
done
exit $status
