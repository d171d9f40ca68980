#!/usr/bin/env bash
# quillary-tree's times on a world of 100,000 small exports in 10 generations
# (quillary-make-demo --generations 10 --per-generation 10000 --small), each over the floor:
# every file read and its name found (quillary-read-names-floor). The best of RUNS runs of
# each, warm, output into /dev/null.
# Usage: bench/quillary-tree-ratios.sh [BUILD_DIRECTORY] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
worlds=${WORLDS_DIR:-$build/bench-worlds}
prefix="$worlds/g10-n10000-small"
if [[ ! -f "$prefix/system.reg" ]]; then
  mkdir -p "$worlds"
  "$build/tools/demo/quillary-make-demo" --generations 10 --per-generation 10000 --small "$prefix"
fi
main="$prefix/drive_c/Program Files (x86)/Creatures"
tree=${QUILLARY_TREE:-$build/tools/quillary-tree/quillary-tree}

# The best of `runs` runs, in seconds: "WALL CPU" (CPU: user and system time, which other work
# on a shared machine disturbs less than the wall time).
best() {
  local best_wall= best_cpu=
  for ((i = 0; i < runs; ++i)); do
    /usr/bin/time -f '%e %U %S' -o "$worlds/time" "$@" >/dev/null
    read -r wall user system <"$worlds/time"
    best_wall=$(awk -v t="$wall" -v b="$best_wall" 'BEGIN { print (b == "" || t < b) ? t : b }')
    best_cpu=$(awk -v t="$user" -v s="$system" -v b="$best_cpu" \
      'BEGIN { c = t + s; print (b == "" || c < b) ? c : b }')
  done
  echo "$best_wall $best_cpu"
}

"$build/bench/quillary-read-names-floor" "$main" >/dev/null  # the files into the page cache
read -r floor floor_cpu <<<"$(best "$build/bench/quillary-read-names-floor" "$main")"
printf '%-24s %8s %8s %8s %8s\n' "" wall ratio cpu ratio
printf '%-24s %7.2fs %8s %7.2fs %8s\n' "floor" "$floor" "" "$floor_cpu" ""
while read -r what args; do
  # shellcheck disable=SC2086
  read -r wall cpu <<<"$(best "$tree" $args "$main")"
  printf '%-24s %7.2fs %7.2fx %7.2fs %7.2fx\n' "$what" "$wall" \
    "$(awk -v a="$wall" -v b="$floor" 'BEGIN { print a / b }')" "$cpu" \
    "$(awk -v a="$cpu" -v b="$floor_cpu" 'BEGIN { print a / b }')"
done <<'CASES'
depth-0 --depth 0
ancestors-text --view ancestors
ancestors-json --view ancestors --format json
descendants-text --view descendants
descendants-json --view descendants --format json
gedcom --format gedcom
dot --format dot
CASES
