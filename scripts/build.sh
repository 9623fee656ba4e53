#!/usr/bin/env bash
# Installs what is missing, configures (Release, warnings as errors) and
# builds into ${BUILD_DIR:-build}. The main job and the tests both build
# through here, so that one build serves both: a second configuration with
# other flags would rebuild every target. --quiet keeps the build's own
# lines (not what deps.sh installs) off the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_WERROR=ON >/dev/null
if [[ ${1:-} == --quiet ]]; then
  cmake --build "$build" -j "$(nproc)" >/dev/null
else
  cmake --build "$build" -j "$(nproc)"
fi
