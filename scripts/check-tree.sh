#!/usr/bin/env bash
# Fails when the repository tracks something that only a tool run could have put there: a link
# that points out of the checkout (a Wine prefix's dosdevices/z: is one to /), or a file under a
# path that the build, the demo generator, Wine or the fuzzers write.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd -P)
status=0

while IFS= read -r -d '' path; do
  [[ -L "$path" ]] || continue
  target=$(readlink -m -- "$path")
  if [[ "$target" != "$root" && "$target" != "$root"/* ]]; then
    echo "tracked link out of the repository: $path -> $(readlink -- "$path")" >&2
    status=1
  fi
done < <(git ls-files -z)

# Paths that tools write; none of them is a source.
written='^(build[^/]*|out)/|(^|/)(dosdevices|drive_c)/|(^|/)(system|user|userdef)\.reg$|(^|/)\.update-timestamp$|(^|/)(crash|leak|oom|timeout|slow-unit)-[0-9a-f]+$|\.(deb|zip)$'
while IFS= read -r path; do
  echo "tracked file under a path that a tool writes: $path" >&2
  status=1
done < <(git ls-files | grep -E -- "$written" || true)

exit "$status"
