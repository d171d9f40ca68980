#!/usr/bin/env bash
# The resources of quillary.exe as a resource compiler reads them back: the program icon (group
# 128, made from the XPM) and the version, for Explorer's icon and Properties page.
set -euo pipefail
windres=$1 exe=$2 version=$3
resources=$("$windres" -i "$exe" -J coff -O rc)
status=0
check() {
  if grep -qF -- "$1" <<<"$resources"; then echo "has: $1"; else echo "MISSING: $1" >&2; status=1; fi
}
check "128 14 /* RT_GROUP_ICON */"
check "1 VERSIONINFO"
check "VALUE \"ProductName\", \"Quillary\""
check "VALUE \"ProductVersion\", \"$version\""
check "VALUE \"OriginalFilename\", \"quillary.exe\""
exit $status
