#!/usr/bin/env bash
# The cross-built libraries' cache (scripts/cross-cache.sh): what a finished build's clean-up keeps
# and removes, with the caller under set -e as the build scripts are. A first build on a new
# machine ends with this clean-up; a failing status there failed the whole run.
set -euo pipefail
source "$(dirname "$0")/../../scripts/cross-cache.sh"
failures=0
check() {  # check NAME EXPECTED ACTUAL
  if [[ "$2" != "$3" ]]; then
    echo "FAIL $1: expected [$2], got [$3]" >&2
    failures=$((failures + 1))
  fi
}

cache_root=$(mktemp -d)
trap 'rm -rf "$cache_root"' EXIT
# name: the folders there before | the folders left after
cases=(
  "only this build's own work folder|qt-2-work-new qt-2-mingw-static-new|qt-2-mingw-static-new qt-2-work-new"
  "a killed build's work folder goes|qt-1-work-old qt-2-work-new qt-2-mingw-static-new|qt-2-mingw-static-new qt-2-work-new"
  "an old build unused for 40 days goes|qt-1-mingw-static-old:40 qt-2-work-new qt-2-mingw-static-new|qt-2-mingw-static-new qt-2-work-new"
  "another branch's build used lately stays|qt-1-mingw-static-old:3 qt-2-work-new qt-2-mingw-static-new|qt-1-mingw-static-old qt-2-mingw-static-new qt-2-work-new"
  "another library's folders stay|graphviz-1-work-x qt-2-work-new qt-2-mingw-static-new|graphviz-1-work-x qt-2-mingw-static-new qt-2-work-new"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name before after <<<"$entry"
  rm -rf "${cache_root:?}"/*
  for folder in $before; do
    mkdir "$cache_root/${folder%%:*}"
    if [[ "$folder" == *:* ]]; then
      touch -d "${folder##*:} days ago" "$cache_root/${folder%%:*}/.last-used"
    fi
  done
  status=0
  (prune_cached qt "$cache_root/qt-2-mingw-static-new" "$cache_root/qt-2-work-new" 30) 2>/dev/null ||
    status=$?
  check "$name: status" 0 "$status"
  check "$name: folders" "$after" "$(cd "$cache_root" && ls | tr '\n' ' ' | sed 's/ $//')"
done
[[ $failures -eq 0 ]] && echo "cross-cache: ${#cases[@]} cases passed"
exit $((failures > 0))
