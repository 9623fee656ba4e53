#!/usr/bin/env bash
# Builds (Release) and runs the benchmarks; not part of CI's pass/fail.
# Each load whose peak memory is reported runs in its own process, so that
# peaks do not mix. The 1M-node octree iterations and the 1M-node multilevel
# runs take minutes: add --large.
set -euo pipefail
cd "$(dirname "$0")/.."
# The real networks that reader_bench and multilevel_bench read besides the
# generated graphs (bench/BenchData.h): checked first, so that a missing one
# stops the script before the build and the hours of runs.
data=${VELTO_BENCH_DATA:-../shared/data}
missing=()
for file in netscience.graphml power.graphml as-22july06.graphml; do
  [[ -f $data/$file ]] || missing+=("$file")
done
if ((${#missing[@]})); then
  echo "scripts/bench.sh: needs ${missing[*]} in $data (the real networks the README's" \
    "benchmark section lists; VELTO_BENCH_DATA=FOLDER reads them from another folder)" >&2
  exit 2
fi
export VELTO_BENCH_DATA=$data
bash scripts/build.sh --quiet
build=${BUILD_DIR:-build}
b=$build/bench
"$b"/exact_minimiser_bench
"$b"/octree_bench
"$b"/octree_minimiser_bench --benchmark_filter='BM_ExactVersusOctTree'
for size in 10000 100000; do
  for dim in 2 3; do
    "$b"/octree_minimiser_bench --benchmark_filter="BM_OctTreeIteration/$size/$dim/"
  done
done
if [[ ${1:-} == --large ]]; then
  for dim in 2 3; do
    "$b"/octree_minimiser_bench --benchmark_filter="BM_OctTreeIteration/1000000/$dim/"
  done
fi
"$b"/reader_bench --benchmark_filter=EdgeList
"$b"/reader_bench --benchmark_filter=GraphML
# LinLog Multilevel with one thread and with all (LinLog beside it: --linlog, hours).
graphs=football,netscience,power,sbm-10k,as-22july06,grid-300,powerlaw-100k,sbm-100k
[[ ${1:-} == --large ]] && graphs+=,sbm-1m
"$b"/multilevel_bench --graphs "$graphs"
