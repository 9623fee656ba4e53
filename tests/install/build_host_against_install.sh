#!/bin/bash
# Installs the build tree into a fresh prefix and builds the host example
# against it twice, as a user of the installed velto would: with
# find_package(Velto) and with pkg-config. Each host must load the installed
# plugin and lay out its graph. A third program links the installed engine
# and energy libraries. Usage: SCRIPT BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"
# The example plugin is built for the tests, never installed as a plugin.
if find "$prefix" -name 'libvelto-example*' | grep -q .; then
  echo "the example plugin was installed:"; find "$prefix" -name 'libvelto-example*'; exit 1
fi

check_host() { # the host prints one "id x y" line per node of its six
  local output
  output=$("$1")
  if [ "$(printf '%s\n' "$output" | wc -l)" != 6 ]; then
    echo "$1 printed:"; printf '%s\n' "$output"; exit 1
  fi
}

cmake -S "$source/examples/host" -B "$scratch/cmake-host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" > "$scratch/configure.log" ||
  { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/cmake-host" > "$scratch/build.log" || { cat "$scratch/build.log"; exit 1; }
check_host "$scratch/cmake-host/host"

libdir=$(dirname "$(find "$prefix" -name velto.pc -path '*/pkgconfig/*')")
flags=$(PKG_CONFIG_PATH=$libdir pkg-config --cflags --libs velto)
# shellcheck disable=SC2086 # the flags are words
c++ "$source/examples/host/host.cpp" $flags -o "$scratch/pkg-config-host"
check_host "$scratch/pkg-config-host"
# Every installed library is exported, with its headers and dependencies.
cmake -S "$source/tests/install/energy_host" -B "$scratch/energy-host" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" > "$scratch/energy-configure.log" ||
  { cat "$scratch/energy-configure.log"; exit 1; }
cmake --build "$scratch/energy-host" > "$scratch/energy-build.log" ||
  { cat "$scratch/energy-build.log"; exit 1; }
"$scratch/energy-host/energy-host" | grep -q '^energy -\?[0-9]' ||
  { echo "the energy host printed no energy"; exit 1; }
echo "find_package(Velto) and pkg-config velto hosts built and ran against $prefix"
