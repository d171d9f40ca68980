#!/usr/bin/env bash
# Sets up, builds and starts Quillary on the bundled demo installation.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
echo "The window is not built yet: loading the test suite's catalogue code instead."
ctest --test-dir build -R LoadTest --output-on-failure
