#!/usr/bin/env bash
# quillary-tree's times on a world of 100,000 small exports in 10 generations
# (quillary-make-demo --generations 10 --per-generation 10000 --small), each over the floor:
# every file read and its name found (quillary-read-names-floor). RUNS rounds, warm, output into
# /dev/null: the best of each.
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

# Each round runs the floor and then every case once, so that a change in the machine's speed
# (a shared machine's speed drifts over seconds) touches all alike; each one's best of the
# rounds is kept, of the wall time and of the CPU time (user and system, which other work
# disturbs less than the wall time).
cases=(
  "depth-0 --depth 0"
  "ancestors-text --view ancestors"
  "ancestors-json --view ancestors --format json"
  "descendants-text --view descendants"
  "descendants-json --view descendants --format json"
  "gedcom --format gedcom"
  "dot --format dot"
)
floor_command=("$build/bench/quillary-read-names-floor" "$main")
"${floor_command[@]}" >/dev/null  # the files into the page cache
declare -A best_wall best_cpu
measure() {  # NAME COMMAND...: one run, kept when it is the best so far
  local name=$1
  shift
  /usr/bin/time -f '%e %U %S' -o "$worlds/time" "$@" >/dev/null
  read -r wall user system <"$worlds/time"
  best_wall[$name]=$(awk -v t="$wall" -v b="${best_wall[$name]:-}" \
    'BEGIN { print (b == "" || t < b) ? t : b }')
  best_cpu[$name]=$(awk -v t="$user" -v s="$system" -v b="${best_cpu[$name]:-}" \
    'BEGIN { c = t + s; print (b == "" || c < b) ? c : b }')
}
for ((i = 0; i < runs; ++i)); do
  measure floor "${floor_command[@]}"
  for case in "${cases[@]}"; do
    read -r what args <<<"$case"
    # shellcheck disable=SC2086
    measure "$what" "$tree" $args "$main"
  done
done

floor=${best_wall[floor]} floor_cpu=${best_cpu[floor]}
printf '%-24s %8s %8s %8s %8s\n' "($runs rounds, best)" wall ratio cpu ratio
printf '%-24s %7.2fs %8s %7.2fs %8s\n' "floor" "$floor" "" "$floor_cpu" ""
for case in "${cases[@]}"; do
  read -r what _ <<<"$case"
  wall=${best_wall[$what]} cpu=${best_cpu[$what]}
  printf '%-24s %7.2fs %7.2fx %7.2fs %7.2fx\n' "$what" "$wall" \
    "$(awk -v a="$wall" -v b="$floor" 'BEGIN { print a / b }')" "$cpu" \
    "$(awk -v a="$cpu" -v b="$floor_cpu" 'BEGIN { print a / b }')"
done
