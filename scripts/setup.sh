#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Quillary need.
# Idempotent: when everything is present it prints nothing and changes nothing.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ clang-14 libclang-rt-14-dev lld-14 clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev fonts-dejavu-core xvfb xauth
  g++-mingw-w64-x86-64
  wine wine64 fonts-wine
  # The family chart (Graphviz's layout, Qt SVG), and the programs that read our family files.
  libgraphviz-dev qt6-svg-dev graphviz gramps
  # To build Qt for Windows from Debian's source, and to drive the window under Wine.
  dpkg-dev xdotool x11-utils imagemagick libxml2-utils
  # To build Graphviz for Windows from Debian's source (its parsers, its colour tables).
  bison flex
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
