#!/usr/bin/env bash
# Makes the Wine prefix that the tests against real Wine copy: a 64-bit prefix from wineboot,
# with its server ended so that system.reg is complete. Leaves nothing when wine is absent, so
# that those tests skip.
set -euo pipefail
target=$1
if [[ -f "$target/system.reg" ]]; then exit 0; fi
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "wine is not installed: the tests against real Wine will skip"
  exit 0
fi
rm -rf "$target.new"
export WINEPREFIX="$target.new" WINEARCH=win64 WINEDEBUG=-all
wineboot -i >/dev/null 2>&1
wineserver -w
[[ -f "$WINEPREFIX/system.reg" ]] || { echo "wineboot made no system.reg" >&2; exit 1; }
mv "$WINEPREFIX" "$target"
