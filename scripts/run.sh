#!/usr/bin/env bash
# Sets up, builds and starts Quillary on the bundled demo installation (a Wine prefix that the
# build makes in build/demo-prefix).
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what building and running need: the tests' tools are scripts/test.sh's.
bash scripts/setup.sh --run
# A new build folder without the tests and benchmarks, whose libraries need the tests' tools. One
# that scripts/test.sh made keeps them: turned off, they would not be rebuilt, and a later ctest
# in it would run the test programs left there from before.
options=()
[[ -f build/CMakeCache.txt ]] || options=(-DQUILLARY_TESTS=OFF -DQUILLARY_BENCH=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build -j "$(nproc)"

export WINEPREFIX="$PWD/build/demo-prefix"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat <<MSG
There is no display here, so Quillary's window cannot open. Run it under Xvfb instead:

    WINEPREFIX="$WINEPREFIX" xvfb-run -a build/src/quillary

or write a picture of its window:

    WINEPREFIX="$WINEPREFIX" build/tools/screenshot/quillary-screenshot quillary.png

Meanwhile, here is the demo population as quillary-tree prints it:

MSG
  build/tools/quillary-tree/quillary-tree --view descendants
  exit 0
fi
exec build/src/quillary
