#!/usr/bin/env bash
# Builds the fuzz targets with clang (the code under test instrumented for coverage) and runs
# each for SECONDS (default 60) from seeds made here: real exports, the demo prefix's
# system.reg and the tests' wineboot system.reg where they exist.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DQUILLARY_FUZZ=ON -DQUILLARY_SANITIZE=ON -DQUILLARY_TESTS=OFF -DQUILLARY_BENCH=OFF \
  -DQUILLARY_GUI=OFF -DQUILLARY_WERROR=ON >/dev/null
cmake --build build-fuzz --target creature_file_reader_fuzz wine_registry_file_fuzz family_export_fuzz

# Each target writes whatever it finds (crash-, leak-, oom-, timeout-, slow-unit-...) into a folder
# of its own, so that any file there, of whatever kind, is a finding.
rm -rf build-fuzz/artifacts
corpus=build-fuzz/corpus
mkdir -p "$corpus/exp" "$corpus/reg" "$corpus/family"
find ../shared/real-exp -name '*.exp' -exec cp -t "$corpus/exp" {} + 2>/dev/null || true
for reg in build/demo-prefix/system.reg build/tests/wine-template/system.reg; do
  [[ -f "$reg" ]] && head -c 65536 "$reg" > "$corpus/reg/$(echo "$reg" | tr / _)"
done
printf 'WINE REGISTRY Version 2\n#arch=win64\n[Software\\\\A] 1\n#time=1\n"Eggstra"="x"\n"H"=hex:00,\\\n  01\n[software\\\\a] 2\n  "Eggstra" = "y"\n' \
  > "$corpus/reg/small"

run() {
  local target=$1 dir=$2 maxlen=$3
  local artifacts=build-fuzz/artifacts/$target log=build-fuzz/$target.log status=0
  mkdir -p "$artifacts"
  echo "-- $target for ${seconds}s"
  build-fuzz/fuzz/"$target" -max_total_time="$seconds" -max_len="$maxlen" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$dir" >"$log" 2>&1 || status=$?
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==|SUMMARY)' "$log" || true
  # A finding, or a fuzzer that ended badly without leaving one, ends the run red.
  if [[ $status -ne 0 || -n $(ls -A "$artifacts") ]]; then
    tail -n 40 "$log" >&2
    echo "$target failed (exit status $status); its findings: $(ls -A "$artifacts")" >&2
    exit 1
  fi
}
run creature_file_reader_fuzz "$corpus/exp" 100000
run wine_registry_file_fuzz "$corpus/reg" 8192
# A family: a loop, Grendel's child, an egg, an unknown mother, a name with '@' and a newline.
printf '%s\0' Ann a/Ann.exp 1ANN 2BEN gren $'Ben@x\nline' b/Ben.exp 2BEN 1ANN '' \
  Egg e.exp 6EGG mum1 dad1 Sis s.exp 7SIS 9UNK gren \
  > "$corpus/family/seed"
run family_export_fuzz "$corpus/family" 4096
