#!/usr/bin/env bash
# Fuzzes the tokenizer for SECONDS (default 60): configures build-fuzz with clang and
# -DZIRKO_FUZZ=ON, builds tokenizer_fuzz, runs it on fuzz-corpus/ (kept between runs,
# started from fuzz/seeds) and prints executions and coverage. Crashing inputs land in
# fuzz-corpus/artifacts/. ZIRKO_FUZZ_KNOWN='part|part' passes over findings already
# reported (see fuzz/tokenizer_fuzz.cpp). Exit status: 0 when nothing was found.
set -euo pipefail
seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
corpus=$root/fuzz-corpus
artifacts=$corpus/artifacts/

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZIRKO_FUZZ=ON -DZIRKO_CORE_ONLY=ON
fi
cmake --build "$build" --target tokenizer_fuzz -j2
mkdir -p "$corpus" "$artifacts"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Source text up to 65,535 characters behind the two header bytes.
set +e
"$build/fuzz/tokenizer_fuzz" -max_total_time="$seconds" -max_len=65537 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/fuzz/tokenizer.dict" \
  -artifact_prefix="$artifacts" "$corpus" "$root/fuzz/seeds" 2>&1 | tee "$log" |
  grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|INFO: Loaded|==[0-9]+==|broken|SUMMARY)'
status=${PIPESTATUS[0]}
set -e

edges=$(sed -n 's/^INFO: Loaded [0-9]* modules *(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" |
        head -n1)
covered=$(grep -oE '^#[0-9]+[[:space:]]+DONE +cov: [0-9]+' "$log" | grep -oE '[0-9]+$' |
          tail -n1 || true)
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
echo "executions: ${runs:-?} in ${seconds} s (${rate:-?}/s)"
if [ -n "$edges" ] && [ -n "$covered" ]; then
  echo "coverage: $covered of $edges instrumented edges" \
       "($(awk -v c="$covered" -v e="$edges" 'BEGIN { printf "%.1f", 100 * c / e }')%)"
fi
echo "corpus: $(find "$corpus" -maxdepth 1 -type f | wc -l) inputs in $corpus"
if [ "$status" -ne 0 ]; then
  echo "finding: see the input in $artifacts" >&2
fi
exit "$status"
