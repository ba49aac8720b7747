#!/usr/bin/env bash
# Prints the SHA-256 of index files as the index code writes them, so that a change that must
# keep the file format shows the same sums before and after:
#   - the builds of the benchmark's generated logs (100,000 and 1,000,000 QSOs unless
#     ZELB_BYTES_SIZES says otherwise), as generated and with every QSO ("one") or every other
#     QSO ("half") one call sign;
#   - the last index file of every index test: inserts, removes and builds in both write modes.
# Bytes 8..15 (the log's last-write time, which the file system gives) are zeroed before hashing,
# so that the sums of separate runs compare.
#   scripts/index_bytes_check.sh > before.txt; ...; scripts/index_bytes_check.sh | diff before.txt -
# Builds zelb_index_bench in $ZELB_BENCH_BUILD (build/bench) and zelb_storage_tests in
# $ZELB_TEST_BUILD (build/dev), configuring either when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bench="${ZELB_BENCH_BUILD:-build/bench}"
tests="${ZELB_TEST_BUILD:-build/dev}"
if [ ! -f "$bench/build.ninja" ]; then
  cmake -S . -B "$bench" -G Ninja -DZELBCE_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
if [ ! -f "$tests/build.ninja" ]; then
  cmake -S . -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELBCE_WERROR=ON >/dev/null
fi
cmake --build "$bench" --target zelb_index_bench >&2
cmake --build "$tests" --target zelb_storage_tests >&2

work="$(mktemp -d "${TMPDIR:-/tmp}/zelb-bytes-XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Only the builds with the default settings; each leaves its file as build_*_default.ZBI.
ZELB_BENCH_DIR="$work/bench" ZELB_BENCH_SIZES="${ZELB_BYTES_SIZES:-100000,1000000}" ZELB_BENCH_SKEW=one,half \
  "$bench/bench/zelb_index_bench" --benchmark_filter='^build(_one|_half)?/[0-9]+/index/' >"$work/bench.txt" 2>&1 ||
  { cat "$work/bench.txt" >&2; exit 1; }
if grep -q "ERROR OCCURRED" "$work/bench.txt"; then
  cat "$work/bench.txt" >&2
  exit 1
fi
ZELB_KEEP_INDEX_FILES="$work/tests" "$tests/tests/zelb_storage_tests" --gtest_filter='Index*' >"$work/tests.txt" 2>&1 ||
  { cat "$work/tests.txt" >&2; exit 1; }

sum() { { head -c 8 "$1"; head -c 8 /dev/zero; tail -c +17 "$1"; } | sha256sum | cut -d' ' -f1; }
for file in "$work"/bench/build_*_default.ZBI "$work"/tests/*.ZBI; do
  printf '%s  %10d  %s\n' "$(sum "$file")" "$(stat -c %s "$file")" "$(basename "$file")"
done
