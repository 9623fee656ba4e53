#!/usr/bin/env bash
# Builds the tree with the command-line tool switched off and runs what is
# left (the core, the plugins, the Python module over the run library, the
# benchmarks' build): no front end may need the tool's libraries to build.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-without-tool}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_WERROR=ON \
  -DVELTO_BUILD_APP=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
test -n "$(find "$build/python/velto" -name '_velto*.so')" ||
  { echo "$build: the Python module was not built without the tool"; exit 1; }
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
