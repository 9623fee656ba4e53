#!/usr/bin/env bash
# Builds everything with clang 14 under AddressSanitizer, UndefinedBehaviorSanitizer
# (leak detection on) and libFuzzer instrumentation, then runs the whole test
# suite in that build; any sanitizer report fails the run. The Python module
# is left out: under ASan it would need the sanitizer runtime preloaded into
# the interpreter, which would then report Python's own allocations.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build-sanitize}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVELTO_SANITIZE=ON -DVELTO_BUILD_FUZZ=ON -DVELTO_BUILD_BENCH=OFF -DVELTO_WERROR=ON \
  -DVELTO_BUILD_PYTHON=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
