#!/usr/bin/env bash
# quillary-make-demo's command line: --help prints the usage and makes nothing, and no option,
# known or not, is ever taken for the prefix to make.
set -euo pipefail
make_demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$make_demo" --help) || fail "--help exits $?"
[[ $out == "usage: quillary-make-demo "* ]] || fail "--help prints: $out"
[[ $out == *"--per-generation N"* ]] || fail "--help lists the options: $out"

for args in "--bogus" "--bogus prefix" "--generations 2 prefix" "--per-generation 2 prefix" \
  "--generations 0 --per-generation 2 prefix" "--generations x --per-generation 2 prefix" \
  "--small prefix" "prefix other" "" "-x"; do
  # shellcheck disable=SC2086
  if "$make_demo" $args 2>"$work/err"; then fail "'$args' succeeded"; else status=$?; fi
  [[ $status == 2 ]] || fail "'$args' exits $status"
  grep -q "^quillary-make-demo: " "$work/err" || fail "'$args' says: $(cat "$work/err")"
done
leftovers=$(ls -A "$work" | grep -v '^err$' || true)
[[ -z $leftovers ]] || fail "made: $leftovers"

# After "--" a name that starts with "-" is the prefix.
"$make_demo" --generations 2 --per-generation 3 --small -- -p
[[ -f "$work/-p/system.reg" ]] || fail "no prefix made at -p"
count=$(find "$work/-p" -name '*.exp' | wc -l)
[[ $count == 6 ]] || fail "$count exported creatures, not 6"
echo "ok"
