#!/usr/bin/env bash
# The peak memory of one genome copy, as the egg clinic makes it, for a genome of SIZE (1G by
# default; sparse, so that it takes no room), with /usr/bin/time's maximum resident set size.
# Usage: bench/genome-copy-memory.sh [BUILD_DIRECTORY] [SIZE]
set -euo pipefail
build=${1:-build} size=${2:-1G}
copy=${QUILLARY_COPY_GENOME:-$build/bench/quillary-copy-genome}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
truncate -s "$size" "$work/1ABC.gen"
/usr/bin/time -f "genome of $size copied: %M KB at most resident, %e s" "$copy" "$work/1ABC.gen" "$work/mum1.gen"
cmp -s "$work/1ABC.gen" "$work/mum1.gen" && echo "the copy is whole"
