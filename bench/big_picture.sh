#!/usr/bin/env bash
# What a PNG of 1M nodes / 5M edges adds to a whole velto-layout run: each
# run writing the PNG is timed beside the same run writing the positions as
# CSV, and the difference is the drawing (and encoding) of the picture.
#   bash bench/big_picture.sh BUILD_DIR [WORK_DIR [RUNS]]
# Two layouts: the clusters LinLog Multilevel draws (computed once into
# WORK_DIR/big.graphml and read back with --init, so the layout costs
# nothing), and "Random layout", where every edge crosses the picture. The
# graph is a planted partition written by planted_partition_edges (100
# groups, 90 % of the edges inside them); nothing is kept in the repository.
set -euo pipefail
shopt -s inherit_errexit # a failed run inside $(...) ends the script too
build=${1:?usage: big_picture.sh BUILD_DIR [WORK_DIR [RUNS]]}
work=${2:-${TMPDIR:-/tmp}/velto-big-picture}
runs=${3:-3}
tool=$build/bin/velto-layout
mkdir -p "$work"

[[ -f $work/big.edges ]] ||
  "$build/bench/planted_partition_edges" 1000000 5000000 100 0.9 1 "$work/big.edges"
[[ -f $work/big.graphml ]] || "$tool" "$work/big.edges" -q -o "$work/big.graphml"

seconds() { # the wall seconds of one run of the tool with these arguments
  local start=$EPOCHREALTIME
  "$tool" "$@" -q
  awk -v start="$start" -v end="$EPOCHREALTIME" 'BEGIN { print end - start }'
}

compare() { # NAME ARGS...: the PNG run and the CSV run in turn, RUNS times
  local name=$1
  shift
  for ((i = 1; i <= runs; i++)); do
    png=$(seconds "$@" -o "$work/$name.png")
    csv=$(seconds "$@" -o "$work/$name.csv")
    printf '%-10s run %d: with PNG %6.2f s, with CSV %6.2f s, picture %6.2f s\n' \
      "$name" "$i" "$png" "$csv" "$(awk -v a="$png" -v b="$csv" 'BEGIN { print a - b }')"
  done
}

echo "threads: $(nproc); pictures in $work"
compare clusters "$work/big.graphml" --init -a "Component Packing" --no-pack
compare random "$work/big.edges" -a "Random layout" --no-pack
