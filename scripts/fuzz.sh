#!/usr/bin/env bash
# Fuzzes one parser for SECONDS (default 60): configures build-fuzz with clang and
# -DZIRKO_FUZZ=ON, builds TARGET_fuzz, runs it on its corpus (kept between runs, started from
# its seeds) and prints executions and coverage. TARGET is one of
#   tokenizer  (default) programs through the editor's calls; fuzz-corpus/, fuzz/seeds/
#   macros     macro key file text
#   portrules  serial port search rules
#   cmdline    the command line and pipe commands
#   portlines  port map, comports.conf and ports.d lines
#   objcode    object code files and loader tails
# the others keeping their corpus in fuzz-corpus-TARGET/, their seeds in fuzz/seeds-TARGET/
# and their dictionary in fuzz/TARGET.dict.
# Crashing inputs land in the corpus's artifacts/. ZIRKO_FUZZ_KNOWN='part|part' passes over
# findings already reported (see fuzz/fuzz_entry.h); ZIRKO_FUZZ_BUILD names another build
# directory. Exit status: 0 when nothing was found.
set -euo pipefail
usage() { echo "usage: $0 [TARGET] [SECONDS]" >&2; exit 2; }
target=tokenizer
if [ $# -gt 0 ] && ! [[ $1 =~ ^[0-9]+$ ]]; then target=$1; shift; fi
seconds=${1:-60}
[[ $seconds =~ ^[0-9]+$ ]] && [ $# -le 1 ] || usage
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZIRKO_FUZZ_BUILD:-$root/build-fuzz}

options=()
case $target in
  tokenizer)
    corpus=$root/fuzz-corpus
    seeds=$root/fuzz/seeds
    # Source text up to 65,535 characters behind the two header bytes.
    options=(-max_len=65537 -dict="$root/fuzz/tokenizer.dict") ;;
  macros|portrules|cmdline|portlines)
    corpus=$root/fuzz-corpus-$target
    seeds=$root/fuzz/seeds-$target
    options=(-max_len=4096 -dict="$root/fuzz/$target.dict") ;;
  objcode)
    corpus=$root/fuzz-corpus-$target
    seeds=$root/fuzz/seeds-$target
    # A record behind a loader's bytes.
    options=(-max_len=40000 -dict="$root/fuzz/$target.dict") ;;
  *) usage ;;
esac
artifacts=$corpus/artifacts/

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZIRKO_FUZZ=ON -DZIRKO_CORE_ONLY=ON
fi
cmake --build "$build" --target "${target}_fuzz" -j2
mkdir -p "$corpus" "$artifacts"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
set +e
"$build/fuzz/${target}_fuzz" -max_total_time="$seconds" "${options[@]}" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts" "$corpus" "$seeds" 2>&1 | tee "$log" |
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
