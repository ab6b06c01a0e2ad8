#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the same
# tests built with AddressSanitizer and UndefinedBehaviorSanitizer, then a
# replay of the fuzz corpora (each file once; scripts/fuzz.sh fuzzes).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

# Includes point down the layers of docs/architecture.md.
scripts/check_layers.sh
scripts/check_layers_selftest.sh

scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")
# The unit tests once more in one process, in random order: every record
# must be reset between tests, whatever ran before.
if ! build/fm_tests --gtest_shuffle --gtest_brief=1 >build/shuffled.log 2>&1; then
  grep -v "Death tests use fork" build/shuffled.log | tail -80
  exit 1
fi
grep -h "seed\|PASSED" build/shuffled.log || true

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/build.sh build-asan -DFM_SANITIZE=ON -DFM_BENCH=OFF
(cd build-asan && ctest --output-on-failure -j "$jobs")

if compgen -G "fuzz/*_fuzz.cc" >/dev/null; then
  CXX=clang++ scripts/build.sh build-fuzz -DFM_FUZZ=ON -DFM_TESTS=OFF -DFM_BENCH=OFF
  for target in fuzz/*_fuzz.cc; do
    name=$(basename "$target" .cc)
    [ -d "fuzz/corpus/$name" ] || { echo "fuzz: $name has no corpus"; continue; }
    # Every file of the committed corpus once, nothing more: a finding
    # fails the run.  Fuzzing for a while is scripts/fuzz.sh.  Absolute
    # paths, since a target may change its working directory at start.
    find "$PWD/fuzz/corpus/$name" -type f -print0 |
      xargs -0 -r build-fuzz/"$name" -timeout=10 >/dev/null 2>"build-fuzz/$name.log" ||
      { tail -40 "build-fuzz/$name.log"; exit 1; }
  done
  echo "fuzz: corpora replayed"
fi
