#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and runs each for a
# while: scripts/fuzz.sh [seconds per target, default 20].
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
seconds="${1:-20}"
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DZELBCE_FUZZ=ON -DZELBCE_SANITIZE=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target all
for target in "$build"/fuzz/*_fuzz; do
  corpus="$build/corpus/$(basename "$target")"
  mkdir -p "$corpus"
  echo "fuzz: $(basename "$target") for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=4096 "$corpus" 2>&1 | tail -n 2
done
