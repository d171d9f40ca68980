#!/usr/bin/env bash
# How soon Escape ends the window while it loads a big world: quillary on a virtual display,
# started on a generated world whose load takes about five seconds here (quillary-make-demo
# --generations 10 --per-generation N --small, N = 50000 unless PER_GENERATION says otherwise),
# Escape pressed at a tenth, three tenths ... nine tenths of the load, and the time from the key
# to the end of the process (the median of RUNS runs, 3 unless said otherwise). The load's own
# time is the screenshot tool's on the same world: the window made, the world loaded and shown.
# Usage: bench/escape-during-load.sh [BUILD_DIRECTORY]
set -euo pipefail
build=${1:-build}
per=${PER_GENERATION:-50000}
runs=${RUNS:-3}
worlds=${WORLDS_DIR:-${TMPDIR:-/tmp}/quillary-worlds}
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
mkdir -p "$worlds"
prefix="$worlds/g10-n$per-small"
[[ -f "$prefix/system.reg" ]] || "$build/tools/demo/quillary-make-demo" \
  --generations 10 --per-generation "$per" --small "$prefix"

xvfb_pid=
quillary_pid=
cleanup() {
  [[ -n "$quillary_pid" ]] && kill "$quillary_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
exec {display_fd}<> <(:)
Xvfb -displayfd $display_fd -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 display <&$display_fd || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

now() { date +%s%N; }
ms() { echo $((($2 - $1) / 1000000)); }
median() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The window's whole load, warm (the first run fills the page cache).
shot() { WINEPREFIX="$prefix" "$build/tools/screenshot/quillary-screenshot" "$worlds/shot.png" main >/dev/null 2>&1; }
shot
start=$(now)
shot
load=$(ms "$start" "$(now)")
echo "world: $((per * 10)) small exports; the window made, loaded and shown in $load ms"

printf '%14s %16s   %s\n' "Escape after" "Escape to exit" "(each run)"
for tenth in 1 3 5 7 9; do
  after=$((load * tenth / 10))
  times=()
  for _ in $(seq 1 "$runs"); do
    WINEPREFIX="$prefix" "$build/src/quillary" >/dev/null 2>&1 &
    quillary_pid=$!
    started=$(now)
    window=$(xdotool search --sync --onlyvisible --name '^Quillary Version 1.1$' | head -n 1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    while (($(ms "$started" "$(now)") < after)); do sleep 0.01; done
    pressed=$(now)
    xdotool key --clearmodifiers Escape
    status=0
    wait "$quillary_pid" || status=$?
    ended=$(now)
    quillary_pid=
    ((status == 0)) || echo "quillary ended with status $status" >&2
    times+=("$(ms "$pressed" "$ended")")
  done
  printf '%11d ms %13d ms   %s\n' "$after" "$(echo "${times[*]}" | median)" "${times[*]}"
done
