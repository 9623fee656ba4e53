#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang-14 pkg-config
  libgtest-dev libbenchmark-dev
  libcli11-dev libpugixml-dev nlohmann-json3-dev libgraphviz-dev graphviz libcairo2-dev libtbb-dev
  libcgal-dev
  zlib1g-dev python3-networkx python3-igraph
  python3-dev python3-pybind11 python3-numpy python3-scipy python3-pytest python3-matplotlib
  python3-graph-tool
  python3-venv python3-pip python3-setuptools python3-wheel
  python3-nbclient jupyter-nbconvert python3-ipykernel
  libclang-rt-14-dev libfuzzer-14-dev valgrind "$@")
# The HTML view is bundled with node and npm and tested in Chromium. Debian's
# nodejs and npm only where the machine has no node and npm yet (NodeSource's
# nodejs carries its own npm and conflicts with Debian's).
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
packages+=(chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
