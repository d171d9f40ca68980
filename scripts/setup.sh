#!/usr/bin/env bash
# Installs the Debian 12 packages that Quillary needs:
#
#   scripts/setup.sh          # everything: building, running, and every test and check
#   scripts/setup.sh --run    # only what building and running it need (scripts/run.sh)
#
# Idempotent: when everything is present it prints nothing and changes nothing.
set -euo pipefail

# To build the window and quillary-tree, and to run them (the chart: Graphviz's layout, Qt SVG).
run_packages=(
  cmake ninja-build g++ pkgconf
  qt6-base-dev libgl-dev qt6-svg-dev libgraphviz-dev fonts-dejavu-core
)
# What the tests, the checks and the Windows build add.
test_packages=(
  ccache clang-14 libclang-rt-14-dev lld-14 clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  g++-mingw-w64-x86-64
  # Real Wine, whose registry the tests read back.
  wine wine64 fonts-wine
  # The programs that read our family files.
  graphviz gramps
  # To build Qt for Windows from Debian's source, and to drive the window under Wine.
  dpkg-dev xdotool x11-utils imagemagick libxml2-utils
  # To build Graphviz for Windows from Debian's source (its parsers, its colour tables).
  bison flex
  # To build the Debian package (dpkg-shlibdeps reads its programs' libraries) and check it.
  file lintian desktop-file-utils appstream groff-base man-db unzip
)

case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [--run]" >&2; exit 2 ;;
esac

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
