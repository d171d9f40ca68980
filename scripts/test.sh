#!/usr/bin/env bash
# Sets up, builds and runs every test: a g++ build, the g++ Release build that makes the package
# (built with warnings as errors, its tests not run again), a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets for a short while, and the Windows build with its
# tests run under Wine. The tests against real Wine run in the Linux builds too.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Every build goes through ccache: a later run on the same machine compiles only what changed.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
# Paths taken relative to the checkout, so that a fresh clone elsewhere still hits.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

bash scripts/setup.sh

echo "== the tree holds only sources"
bash scripts/check-tree.sh

echo "== formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
# The players' real exports sit in ../shared beside the checkout: a test that reads them fails
# without them instead of skipping.
export QUILLARY_REQUIRE_REAL_EXP=1
# Gramps and Graphviz read the family files we write for them; CI installs both, so their tests
# fail instead of skipping when either is missing.
export QUILLARY_REQUIRE_CLIENTS=1

echo "== g++ build and tests"
# The tests and benchmarks named, since scripts/run.sh builds the same folder without them.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DQUILLARY_WERROR=ON -DQUILLARY_TESTS=ON -DQUILLARY_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== g++ Release build, as the README builds the package, warnings as errors"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
  -DQUILLARY_WERROR=ON >/dev/null
cmake --build build-release -j "$jobs"

echo "== the Debian package: lintian, the desktop entry, the metadata, unpacked and run"
bash scripts/check-package.sh build-release

echo "== clang build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
  -DQUILLARY_SANITIZE=ON -DQUILLARY_BENCH=OFF -DQUILLARY_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz targets, briefly"
bash scripts/fuzz.sh 60

echo "== Qt and Graphviz for Windows (built once into a cache outside the checkout)"
qt_windows=$(bash scripts/qt-mingw.sh | tail -n 1)
graphviz_windows=$(bash scripts/graphviz-mingw.sh | tail -n 1)

echo "== Windows build (mingw-w64), its tests, quillary-tree.exe and the window run under Wine"
# The tests named: the README's build of the Windows program alone turns them off in the same
# folder, and ctest would then run the test programs that an earlier build left there.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLARY_TESTS=ON \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQUILLARY_WERROR=ON \
  -DQUILLARY_GUI=ON -DQUILLARY_CHART=ON -DCMAKE_PREFIX_PATH="$qt_windows;$graphviz_windows" \
  -DQT_HOST_PATH=/usr \
  -DQUILLARY_LINUX_TREE="$PWD/build/tools/quillary-tree/quillary-tree" \
  -DQUILLARY_LINUX_MAKE_DEMO="$PWD/build/tools/demo/quillary-make-demo" >/dev/null
cmake --build build-windows -j "$jobs"
ctest --test-dir build-windows --output-on-failure
cmake --build build-windows --target package >/dev/null
zip=$(ls build-windows/quillary-*-windows-x64.zip)
# The two programs and the README that says what they are, nothing else.
[[ $(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ') == "README.txt quillary-tree.exe quillary.exe " ]] ||
  { echo "$zip holds: $(unzip -Z1 "$zip")" >&2; exit 1; }
ls -l "$zip"
