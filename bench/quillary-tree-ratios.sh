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

# The best wall time of `runs` runs, in seconds.
best() {
  local best_time=
  for ((i = 0; i < runs; ++i)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best_time=$(echo "$end - $start" | bc -l | awk -v b="$best_time" '{ print (b == "" || $1 < b) ? $1 : b }')
  done
  echo "$best_time"
}

"$build/bench/quillary-read-names-floor" "$main" >/dev/null  # the files into the page cache
floor=$(best "$build/bench/quillary-read-names-floor" "$main")
printf '%-40s %8.3fs\n' "floor (read every file, find its name)" "$floor"
while read -r what args; do
  # shellcheck disable=SC2086
  t=$(best "$tree" $args "$main")
  printf '%-40s %8.3fs %6.2fx\n' "$what" "$t" "$(echo "$t / $floor" | bc -l)"
done <<'CASES'
depth-0 --depth 0
ancestors-text --view ancestors
ancestors-json --view ancestors --format json
descendants-text --view descendants
descendants-json --view descendants --format json
gedcom --format gedcom
dot --format dot
CASES
