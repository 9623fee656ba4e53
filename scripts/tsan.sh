#!/usr/bin/env bash
# Builds the threaded code (core, both plugins, the shared energy and the
# multilevel minimiser) with clang 14 under ThreadSanitizer and runs the
# tests that drive it, multilevel_tests and energy_tests; any report fails
# the run. Only these two test programs are built.
#
# ThreadSanitizer sees a hand-over between threads only in instrumented
# code, and Debian's libtbb is not instrumented: every task TBB passes to a
# worker would be reported as a race. So the script builds oneTBB itself,
# from the Debian source package of the installed libtbb-dev (fetched with
# apt-get into the build folder, through the machine's own Debian sources,
# without changing them), with TBB's own ThreadSanitizer option, once per
# build folder. No suppressions are needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${BUILD_DIR:-build-tsan}
jobs=$(nproc)
tbb="$PWD/$build/onetbb-tsan"
if [[ ! -f "$tbb/lib/cmake/TBB/TBBConfig.cmake" ]]; then
  work="$PWD/$build/onetbb-source"
  rm -rf "$work"
  mkdir -p "$work/parts" "$work/lists/partial"
  # The machine's Debian sources, for source packages.
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/parts/$(basename "$f")"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$work/sources.list"
  else
    : >"$work/sources.list"
  fi
  apt=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
    -o "Dir::State::Lists=$work/lists")
  apt-get "${apt[@]}" update -qq
  version=$(dpkg-query -W -f='${Version}' libtbb-dev)
  (cd "$work" && { apt-get "${apt[@]}" source --download-only "onetbb=$version" ||
    apt-get "${apt[@]}" source --download-only onetbb; })
  tar -xf "$work"/onetbb_*.orig.tar.* -C "$work"
  cmake -S "$(ls -d "$work"/oneTBB-*/ | head -1)" -B "$work/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DTBB_SANITIZE=thread -DTBB_TEST=OFF -DTBB_EXAMPLES=OFF -DTBB_STRICT=OFF -DTBBMALLOC_BUILD=OFF \
    -DCMAKE_INSTALL_PREFIX="$tbb" >/dev/null
  cmake --build "$work/build" -j "$jobs" --target tbb
  cmake --install "$work/build" >/dev/null
fi
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
  -DCMAKE_PREFIX_PATH="$tbb" -DVELTO_WERROR=ON -DVELTO_BUILD_BENCH=OFF -DVELTO_BUILD_PYTHON=OFF \
  >/dev/null
cmake --build "$build" -j "$jobs" --target multilevel_tests energy_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
"$build/tests/multilevel_tests"
"$build/tests/energy_tests"
