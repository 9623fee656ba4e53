#!/usr/bin/env bash
# Checks that a change leaves the layouts as they were: builds velto-layout
# at REV in a temporary folder, runs it and the tree's build (${BUILD_DIR:-build},
# built first) on the same graphs with the same seed, and compares the
# positions byte for byte, for LinLog exact, LinLog octree and LinLog
# Multilevel in 2D and 3D, and the LinLog plugin's --describe texts.
#
#   scripts/same-layouts.sh REV [GRAPH ...]     (default: the graphs of examples/)
#
# ALGORITHMS picks among exact, octree and multilevel (default: all three);
# LINLOG_ITERATIONS caps "max iterations" of LinLog exact, whose iterations
# cost O(n^2) (about 3 s per iteration at 5,000 nodes: 100 take minutes);
# JOBS runs that many layouts at once (default 4). A tool that packs
# components by default runs with --no-pack, as one that does not. Prints a
# line a run and exits 1 when any output differs.
set -euo pipefail
rev=${1:?usage: same-layouts.sh REV [GRAPH ...]}
shift
cd "$(dirname "$0")/.."
tree=$PWD
graphs=("$@")
[[ ${#graphs[@]} -gt 0 ]] || graphs=("$tree"/examples/*.graphml)
build=$(realpath "${BUILD_DIR:-build}")
work=$(mktemp -d "${TMPDIR:-/tmp}/same-layouts.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "building $rev in $work" >&2
mkdir "$work/src"
git archive "$rev" | tar -x -C "$work/src"
launcher=(); command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$work/src" -B "$work/ref" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DVELTO_BUILD_TESTS=OFF -DVELTO_BUILD_BENCH=OFF -DVELTO_BUILD_PYTHON=OFF \
  -DVELTO_BUILD_HTML_VIEW=OFF >/dev/null
cmake --build "$work/ref" -j "${JOBS:-4}" --target velto-layout >/dev/null
[[ -f $build/build.ninja ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-4}" --target velto-layout >/dev/null

run_one() { # TOOL OUT GRAPH ALGORITHM DIM
  local tool=$1 out=$2 graph=$3 algorithm=$4 dim=$5 options=(-q --seed 7)
  case $algorithm in
    exact) options+=(-a LinLog -p octtree=false);;
    octree) options+=(-a LinLog -p octtree=true);;
    multilevel) options+=(-a "LinLog Multilevel");;
  esac
  [[ $algorithm == exact && -n ${LINLOG_ITERATIONS:-} ]] &&
    options+=(-p "max iterations=$LINLOG_ITERATIONS")
  [[ $dim == 3d ]] && options+=(-p "3D layout=true")
  "$tool" --help | grep -q -- --no-pack && options+=(--no-pack)
  "$tool" "${options[@]}" "$graph" -o "$out"
}
compare() { # GRAPH ALGORITHM DIM
  local name case_dir
  name=$(basename "$1")
  case_dir=$work/runs/$name.$2.$3
  mkdir -p "$case_dir"
  local start=$EPOCHREALTIME
  run_one "$work/ref/bin/velto-layout" "$case_dir/ref.csv" "$1" "$2" "$3"
  local middle=$EPOCHREALTIME
  run_one "$build/bin/velto-layout" "$case_dir/new.csv" "$1" "$2" "$3"
  local end=$EPOCHREALTIME verdict=same
  cmp -s "$case_dir/ref.csv" "$case_dir/new.csv" || verdict=DIFFERENT
  printf '%-28s %-10s %s  %-9s (%.1f s at %s, %.1f s now)\n' "$name" "$2" "$3" "$verdict" \
    "$(awk "BEGIN { print $middle - $start }")" "$rev" "$(awk "BEGIN { print $end - $middle }")"
}
export -f run_one compare
export work build rev LINLOG_ITERATIONS

for graph in "${graphs[@]}"; do
  for algorithm in ${ALGORITHMS:-exact octree multilevel}; do
    for dim in 2d 3d; do printf '%s\0%s\0%s\0' "$(realpath "$graph")" "$algorithm" "$dim"; done
  done
done | xargs -0 -n 3 -P "${JOBS:-4}" bash -c 'compare "$@"' _ | tee "$work/verdicts"

# The LinLog plugin's texts are fixed; Multilevel's may grow with it.
for format in text json; do
  json=(); [[ $format == json ]] && json=(--json)
  if cmp -s <("$work/ref/bin/velto-layout" --describe LinLog "${json[@]}") \
            <("$build/bin/velto-layout" --describe LinLog "${json[@]}"); then
    echo "--describe LinLog ($format)  same"
  else
    echo "--describe LinLog ($format)  DIFFERENT" | tee -a "$work/verdicts"
  fi
done
! grep -q DIFFERENT "$work/verdicts"
