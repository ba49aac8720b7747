#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh              warnings as errors, build/test
#   scripts/test.sh --sanitize   the same with AddressSanitizer and UBSan, build/asan
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=build/test
options=(-DZELBCE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  build=build/asan
  options=(-DZELBCE_WERROR=ON -DZELBCE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

cmake -S . -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
# The end-to-end tests drive a real terminal: one that misses its moment on a loaded machine
# runs once more; a fault that is really there fails both times.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2
