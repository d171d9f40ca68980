#!/usr/bin/env bash
# quillary-tree.exe under Wine against the Linux build, end to end: `--depth 0` on a world of
# 10,000 exports of a real export's size in 10 generations (quillary-make-demo --generations 10
# --per-generation 1000, made once into BUILD/bench-worlds). The Windows build reads the same
# folder through Wine's drive Z:, in a prefix of its own whose server is kept running between the
# runs, as it is while a player's Wine session lasts. The best of RUNS runs of each, warm, and the
# ratio; Wine's own start (quillary-tree.exe --version) is shown beside it.
# Usage: bench/wine-ratio.sh [LINUX_BUILD] [WINDOWS_BUILD] [RUNS]
set -euo pipefail
build=${1:-build}
windows_build=${2:-build-windows}
runs=${3:-5}
mkdir -p "${WORLDS_DIR:-$build/bench-worlds}"
worlds=$(cd "${WORLDS_DIR:-$build/bench-worlds}" && pwd)  # absolute, as Wine wants its prefix
world="$worlds/g10-n1000"
if [[ ! -f "$world/system.reg" ]]; then
  "$build/tools/demo/quillary-make-demo" --generations 10 --per-generation 1000 "$world" >/dev/null
fi
main="$(cd "$world/drive_c/Program Files (x86)/Creatures" && pwd)"
linux_tree="$build/tools/quillary-tree/quillary-tree"
windows_tree=${QUILLARY_TREE_EXE:-$windows_build/tools/quillary-tree/quillary-tree.exe}

export WINEPREFIX="$worlds/wine-prefix" WINEARCH=win64 WINEDEBUG=-all
[[ -f "$WINEPREFIX/system.reg" ]] || wineboot -i >/dev/null 2>&1
wineserver -p60 || true  # kept between the runs, gone a minute after the last
trap 'wineserver -k 2>/dev/null || true' EXIT

best() {  # the best wall time of `runs` runs, in seconds
  local best=
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -f '%e' -o "$worlds/time" "$@" >/dev/null
    best=$(awk -v t="$(cat "$worlds/time")" -v b="$best" 'BEGIN { print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}

"$linux_tree" --depth 0 "$main" >/dev/null  # the files into the page cache
lines=$("$linux_tree" --depth 0 "$main" | wc -l)
windows_lines=$(wine "$windows_tree" --depth 0 "Z:$main" | wc -l)
[[ "$lines" == "$windows_lines" ]] ||
  { echo "the builds list different worlds: $lines and $windows_lines lines" >&2; exit 1; }
linux=$(best "$linux_tree" --depth 0 "$main")
start=$(best wine "$windows_tree" --version)
windows=$(best wine "$windows_tree" --depth 0 "Z:$main")
printf '%-34s %7.2fs\n' "Linux quillary-tree --depth 0" "$linux"
printf '%-34s %7.2fs\n' "Wine: quillary-tree.exe --version" "$start"
printf '%-34s %7.2fs  %.1fx the Linux build (%d creatures)\n' "Wine: quillary-tree.exe --depth 0" \
  "$windows" "$(awk -v a="$windows" -v b="$linux" 'BEGIN { print a / b }')" "$lines"
