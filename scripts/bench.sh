#!/usr/bin/env bash
# Builds (Release) and runs the benchmarks; not part of CI's pass/fail.
# Each load whose peak memory is reported runs in its own process, so that
# peaks do not mix. The 1M-node octree iterations take minutes: add --large.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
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
