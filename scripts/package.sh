#!/usr/bin/env bash
# Builds the Debian package (zirko_<version>_<architecture>.deb) into build/package/, or the
# folder given, checks its contents and runs lintian on it, which must find no error.
# Install it with: sudo apt install ./build/package/zirko_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZIRKO_BUILD_DIR:-$root/build}
out=$(realpath -m "${1:-$build/package}")
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
mkdir -p "$out"
rm -f "$out"/zirko_*.deb
cpack --config "$build/CPackConfig.cmake" -B "$out"
deb=$(echo "$out"/zirko_*.deb)
"$root/tests/packaging/deb.sh" "$build" "$root/examples" "$deb"
lintian --fail-on error "$deb"
echo "$deb"
