#!/usr/bin/env bash
# Installs what is missing, checks the include layers, builds everything, and runs every
# test: the normal build, then the core libraries' tests again under AddressSanitizer and UBSan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/check-layers.py"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure -j2)

san=$root/build-sanitize
if [ ! -f "$san/build.ninja" ]; then
  cmake -S "$root" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DZIRKO_SANITIZE=ON -DZIRKO_CORE_ONLY=ON
fi
cmake --build "$san"
(cd "$san" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j2)
