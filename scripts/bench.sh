#!/usr/bin/env bash
# Builds and runs the call-sign index benchmarks against SQLite (logs of 10,000, 100,000 and
# 1,000,000 records; a full run takes about five minutes on two cores and about 1 GB of disk in
# the temporary folder), then the resident-memory table, the first screen, and the entry steps
# (saving a QSO, Enter in CALL, the contest dialog's search of part of a call) on the largest log
# against SQLite (about a minute more).
#   scripts/bench.sh [Google Benchmark flags, e.g. --benchmark_filter=lookup]   # no entry steps
#   scripts/bench.sh entry [flags, e.g. --benchmark_filter=call]   # the entry steps alone
#   scripts/bench.sh refdata   # master file load, W/C marking of 1,000,000 QSOs against SQLite,
#                              # JAALL directory look-ups (about a minute, 0.3 GB of disk)
#   scripts/bench.sh reorganise   # compacting 1,000,000 QSOs, 10 % deleted, against cp (about 1 GB)
#   scripts/bench.sh interchange  # ADIF export of 1,000,000 QSOs, import of 100,000 (about 1 GB)
#   ZELB_BENCH_SIZES=10000 scripts/bench.sh entry                   # ... on 10,000 QSOs
#   ZELB_BENCH_SIZES=10000,100000 scripts/bench.sh   # a shorter run
#   ZELB_BENCH_DIR=/some/folder scripts/bench.sh     # keep the logs for the next run
# The build at 10,000,000 records and with one call in every record or every other record
# (about 9 GB in the temporary folder and a few minutes):
#   ZELB_BENCH_SIZES=1000000 ZELB_BENCH_BUILD_SIZES=10000000 ZELB_BENCH_SKEW=one,half \
#     scripts/bench.sh --benchmark_filter='^(build|insert)[a-z_]*/[0-9]+/index/'
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh bench
build=build/bench
cmake -S . -B "$build" -G Ninja -DZELBCE_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target zelb_index_bench zelb_index_memory zelb_first_screen zelb_entry_bench \
  zelb_master_bench zelb_wc_bench zelb_jaall_bench zelb_reorganise_bench zelb_interchange_bench

# One folder for all programs, so that the later ones reuse the logs and their indexes.
if [ -z "${ZELB_BENCH_DIR:-}" ]; then
  ZELB_BENCH_DIR="$(mktemp -d "${TMPDIR:-/tmp}/zelb-bench-XXXXXX")"
  trap 'rm -rf "$ZELB_BENCH_DIR"' EXIT
fi
export ZELB_BENCH_DIR

refdata() {
  "$build/bench/zelb_master_bench"
  "$build/bench/zelb_wc_bench"
  "$build/bench/zelb_jaall_bench"
}

if [ "${1:-}" = "refdata" ]; then
  refdata
  exit
fi
if [ "${1:-}" = "reorganise" ]; then
  "$build/bench/zelb_reorganise_bench"
  exit
fi
if [ "${1:-}" = "interchange" ]; then
  "$build/bench/zelb_interchange_bench"
  exit
fi
if [ "${1:-}" = "entry" ]; then
  shift
  "$build/bench/zelb_entry_bench" "$@"
  exit
fi
"$build/bench/zelb_index_bench" "$@"
"$build/bench/zelb_index_memory"
"$build/bench/zelb_first_screen"
refdata
# Flags name index benchmarks: the entry steps come with a whole run only.
if [ $# -eq 0 ]; then
  "$build/bench/zelb_entry_bench"
fi
