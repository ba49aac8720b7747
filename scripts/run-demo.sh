#!/usr/bin/env bash
# Builds the program and its command-line tools (build/run/src/programs) and starts it on the
# demo folder (made on first use).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/run --target zelbce zelbdemo zelbjaall zelbuins zelbadif zelbcabrillo
demo="${ZELBCE_DEMO_DIR:-$PWD/demo}"
if [ ! -f "$demo/registry.reg" ]; then
  build/run/src/programs/zelbdemo "$demo"
fi
ZELBCE_HOME="$demo" exec build/run/src/programs/zelbce
