#!/usr/bin/env bash
# Makes the Wine prefixes that the tests against real Wine copy: a 64-bit prefix from wineboot,
# with its server ended so that system.reg is complete, and beside it copies with the game
# registered by `wine reg add`, as each release's installer leaves it:
#   TARGET-1996         the 1996 release: its key and its Hatchery's in HKLM's 32-bit view
#   TARGET-albian       the current release in HKLM's 32-bit view, its Hatchery key below
#   TARGET-albian-user  the current release for the user alone (HKCU)
# Leaves nothing when wine is absent, so that those tests skip.
set -euo pipefail
target=$1
if [[ -f "$target/system.reg" && -f "$target-albian-user/system.reg" ]]; then exit 0; fi
if ! command -v wine >/dev/null || ! command -v wineserver >/dev/null; then
  echo "wine is not installed: the tests against real Wine will skip"
  exit 0
fi
export WINEARCH=win64 WINEDEBUG=-all
if [[ ! -f "$target/system.reg" ]]; then
  rm -rf "$target.new"
  WINEPREFIX="$target.new" wineboot -i >/dev/null 2>&1
  WINEPREFIX="$target.new" wineserver -w
  [[ -f "$target.new/system.reg" ]] || { echo "wineboot made no system.reg" >&2; exit 1; }
  mv "$target.new" "$target"
fi

# A copy that shares Wine's own files with the template: only what Wine writes is copied.
copy() {
  rm -rf "$2"
  cp -al "$1" "$2"
  for file in "$2"/*.reg "$2/wineserver" "$2/.update-timestamp"; do
    [[ -e "$file" ]] && cp --remove-destination "$1/${file##*/}" "$file"
  done
}

# register NAME ROOT\KEY VALUE DATA [ROOT\KEY VALUE DATA]...
register() {
  local name=$1
  shift
  copy "$target" "$target-$name.new"
  while (($#)); do
    WINEPREFIX="$target-$name.new" wine reg add "$1" /v "$2" /t REG_SZ /d "$3" /f /reg:32 >/dev/null
    shift 3
  done
  WINEPREFIX="$target-$name.new" wineserver -w
  rm -rf "$target-$name"
  mv "$target-$name.new" "$target-$name"
}

old='Software\Millennium Interactive\Creatures'
new='Software\Gameware Development\Creatures 1'
register 1996 "HKLM\\$old\\1.0" "Main Directory" 'C:\Program Files (x86)\Creatures\' \
  "HKLM\\$old\\1.0" "Genetics Directory" 'C:\Program Files (x86)\Creatures\Genetics\' \
  "HKLM\\$old\\Hatchery\\0.1" Eggstra xxxxxx &
register albian "HKLM\\$new\\1.0" "Main Directory" 'C:\GOG Games\Creatures\' \
  "HKLM\\$new\\Hatchery\\1.0" Eggstra xxxxxx &
register albian-user "HKCU\\$new\\1.0" "Main Directory" 'C:\GOG Games\Creatures\' \
  "HKCU\\$new\\Hatchery\\1.0" Eggstra xxxxxx &
wait
