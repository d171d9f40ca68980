#!/usr/bin/env bash
# The resources of the Windows programs as a resource compiler reads them back: quillary.exe's
# icon (group 128, made from the XPM) and version, for Explorer's icon and Properties page, and
# every program's application manifest (long paths, no elevation, Windows 10, PerMonitorV2).
#   check-exe-resources.sh WINDRES VERSION QUILLARY_EXE [OTHER_EXE...]
set -euo pipefail
windres=$1 version=$2 window_exe=$3
shift 3
status=0
check() {
  if grep -qF -- "$2" <<<"$1"; then echo "has: $2"; else echo "MISSING: $2" >&2; status=1; fi
}
resources=$("$windres" -i "$window_exe" -J coff -O rc)
check "$resources" "128 14 /* RT_GROUP_ICON */"
check "$resources" "1 VERSIONINFO"
check "$resources" "VALUE \"ProductName\", \"Quillary\""
check "$resources" "VALUE \"ProductVersion\", \"$version\""
check "$resources" "VALUE \"OriginalFilename\", \"quillary.exe\""
for exe in "$window_exe" "$@"; do
  echo "== $(basename "$exe")"
  resources=$("$windres" -i "$exe" -J coff -O rc)
  check "$resources" "1 24 /* RT_MANIFEST */"
  # windres shows the manifest's text as quoted strings, its quotes doubled.
  check "$resources" "<requestedExecutionLevel level=\"\"asInvoker\"\" uiAccess=\"\"false\"\"/>"
  check "$resources" "<supportedOS Id=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\"/>"
  check "$resources" "WindowsSettings\"\">true</longPathAware>"
  check "$resources" "WindowsSettings\"\">PerMonitorV2</dpiAwareness>"
done
exit $status
