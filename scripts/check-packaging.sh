#!/usr/bin/env bash
# Checks the desktop entry and the file types that installing puts on the desktop: the
# entry with desktop-file-validate, the shared-mime-info package with xmllint and with
# update-mime-database itself, which reports what it cannot use.
# Usage: check-packaging.sh [BUILD_DIR]   (the entry is made by configuring the build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${ZIRKO_BUILD_DIR:-$root/build}}
entry=$build/packaging/zirko-editor.desktop
package=$root/packaging/mime/zirko.xml
failed=0

fail() {
  echo "check-packaging: $*" >&2
  failed=1
}

# desktop-file-validate exits 0 on hints and warnings; anything it prints counts here.
report=$(desktop-file-validate "$entry" 2>&1) || true
[ -z "$report" ] || fail "desktop entry $entry: $report"

xmllint --noout "$package" || fail "MIME package $package is not well-formed XML"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/mime/packages"
cp "$package" "$scratch/mime/packages/"
report=$(XDG_DATA_HOME=$scratch/home XDG_DATA_DIRS=$scratch \
         update-mime-database "$scratch/mime" 2>&1) || true
[ -z "$report" ] || fail "MIME package $package: $report"

if ((failed)); then exit 1; fi
echo "check-packaging: desktop entry and MIME package valid"
