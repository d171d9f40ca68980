#!/usr/bin/env bash
# quillary-tree.exe under Wine against the Linux build, end to end: `--depth 0` on a world of
# 10,000 exports of a real export's size in 10 generations (quillary-make-demo --generations 10
# --per-generation 1000, made once into BUILD/bench-worlds). The Windows build reads the same
# folder through Wine's drive Z:, in a prefix of its own whose server is kept running between the
# runs, as it is while a player's Wine session lasts. RUNS runs of each, warm, in turn: the best
# and the median of each, and their ratios; Wine's own start (quillary-tree.exe --version) and the
# CPU time its server spent on each run are shown beside them.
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

# The runs alternate, Linux, Wine's start, Wine, so that a change in the machine's speed
# touches all alike.
"$linux_tree" --depth 0 "$main" >/dev/null  # the files into the page cache
lines=$("$linux_tree" --depth 0 "$main" | wc -l)
windows_lines=$(wine "$windows_tree" --depth 0 "Z:$main" | wc -l)
[[ "$lines" == "$windows_lines" ]] ||
  { echo "the builds list different worlds: $lines and $windows_lines lines" >&2; exit 1; }
# The server works in a folder named after the prefix's device and inode (in a temporary folder
# of its own), once it has started; its CPU time per run is what the Windows build asked of it.
server_dir=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
server_pid=""
for pid in $(pgrep wineserver || true); do
  if [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == */"$server_dir" ]]; then server_pid=$pid; fi
done
server_ticks() {  # the server's user and system time so far, in clock ticks
  [[ -n "$server_pid" ]] && awk '{ print $14 + $15 }' "/proc/$server_pid/stat" 2>/dev/null || echo 0
}
: >"$worlds/linux-times"
: >"$worlds/wine-times"
: >"$worlds/start-times"
: >"$worlds/server-times"
for ((i = 0; i < runs; ++i)); do
  /usr/bin/time -f '%e' -a -o "$worlds/linux-times" "$linux_tree" --depth 0 "$main" >/dev/null
  /usr/bin/time -f '%e' -a -o "$worlds/start-times" wine "$windows_tree" --version >/dev/null
  before=$(server_ticks)
  /usr/bin/time -f '%e' -a -o "$worlds/wine-times" wine "$windows_tree" --depth 0 "Z:$main" \
    >/dev/null
  echo "$(($(server_ticks) - before))" | awk -v hz="$(getconf CLK_TCK)" '{ print $1 / hz }' \
    >>"$worlds/server-times"
done
summary() {  # "BEST MEDIAN" of the times in a file
  sort -n "$1" | awk '{ t[NR] = $1 } END { print t[1], (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}
read -r linux linux_median <<<"$(summary "$worlds/linux-times")"
read -r start start_median <<<"$(summary "$worlds/start-times")"
read -r windows windows_median <<<"$(summary "$worlds/wine-times")"
printf '%-34s %7s %7s\n' "($runs runs each, in turn)" best median
printf '%-34s %6.2fs %6.2fs\n' "Linux quillary-tree --depth 0" "$linux" "$linux_median"
printf '%-34s %6.2fs %6.2fs\n' "Wine: quillary-tree.exe --version" "$start" "$start_median"
printf '%-34s %6.2fs %6.2fs\n' "Wine: quillary-tree.exe --depth 0" "$windows" "$windows_median"
if [[ -n "$server_pid" ]]; then
  read -r server server_median <<<"$(summary "$worlds/server-times")"
  printf '%-34s %6.2fs %6.2fs\n' "  the Wine server's CPU in it" "$server" "$server_median"
fi
printf '%-34s %6.1fx %6.1fx  (%d creatures)\n' "Wine against Linux" \
  "$(awk -v a="$windows" -v b="$linux" 'BEGIN { print a / b }')" \
  "$(awk -v a="$windows_median" -v b="$linux_median" 'BEGIN { print a / b }')" "$lines"
