#!/bin/sh
# A launcher's own Wine, standing in: writes down how it was called and under which TMPDIR,
# in calls.log beside itself, then runs Debian's wine with the same arguments.
log="$(dirname "$0")/calls.log"
line="TMPDIR=${TMPDIR-}"
for arg in "$@"; do line="$line|$arg"; done
printf '%s\n' "$line" >> "$log"
exec wine "$@"
