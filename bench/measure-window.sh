#!/usr/bin/env bash
# The window from start to idle (quillary-screenshot: the window made, the registered world
# loaded and shown, painted and photographed) against quillary-tree on the same folder, with
# the peak memory of each, on generated worlds: quillary-make-demo --generations G
# --per-generation N. Usage: bench/measure-window.sh [BUILD_DIRECTORY]
set -euo pipefail
build=${1:-build}
worlds=${WORLDS_DIR:-${TMPDIR:-/tmp}/quillary-worlds}
mkdir -p "$worlds"
printf '%-34s %10s %10s %12s %10s\n' world window "window MB" quillary-tree "tree MB"
for world in "1 10000" "10 1000" "14 8" "17 8" "20 8" "30 8" "21 2"; do
  read -r generations per <<<"$world"
  prefix="$worlds/g$generations-n$per"
  [[ -f "$prefix/system.reg" ]] || "$build/tools/demo/quillary-make-demo" \
    --generations "$generations" --per-generation "$per" "$prefix"
  main="$prefix/drive_c/Program Files (x86)/Creatures"
  WINEPREFIX="$prefix" /usr/bin/time -f '%e %M' -o "$worlds/window.time" \
    "$build/tools/screenshot/quillary-screenshot" "$worlds/shot.png" main >/dev/null 2>&1
  /usr/bin/time -f '%e %M' -o "$worlds/tree.time" "$build/tools/quillary-tree/quillary-tree" \
    --depth 1 "$main" >/dev/null
  read -r wt wm < "$worlds/window.time"
  read -r tt tm < "$worlds/tree.time"
  printf '%-34s %9ss %10d %11ss %10d\n' "$per a generation, $generations generations" \
    "$wt" $((wm / 1024)) "$tt" $((tm / 1024))
done
