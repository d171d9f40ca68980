#!/usr/bin/env bash
# `quillary.exe --version` and `quillary-tree.exe --version` under Wine: each prints its name and
# the version, quillary.exe although it is a window program with no console of its own, and
# without opening a window.
set -euo pipefail
wine=$1 window=$2 tree=$3 version=$4
status=0
for exe in "$window" "$tree"; do
  name=$(basename "$exe" .exe)
  said=$(DISPLAY= "$wine" "$exe" --version | tr -d '\r')
  if [[ "$said" == "$name $version" ]]; then
    echo "$name --version: $said"
  else
    echo "$name --version said '$said', not '$name $version'" >&2
    status=1
  fi
done
exit $status
