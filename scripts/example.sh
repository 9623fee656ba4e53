#!/usr/bin/env bash
# Sets up, builds and runs the main job: lays out a bundled example graph,
# the US college football season of 2000, coloured by conference.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --quiet
build=${BUILD_DIR:-build}
out=${OUT_DIR:-$build/example}
mkdir -p "$out"
"$build"/bin/velto-layout examples/football.graphml --color-by value \
  -o "$out"/football.svg -o "$out"/football.png -o "$out"/football.csv
echo "wrote $out/football.svg, $out/football.png and $out/football.csv"
