#!/usr/bin/env bash
# Installs what is missing, builds, and starts the product.
# Without arguments it tokenizes examples/blink.tm2; arguments go to zirko-tokenize.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
if [ $# -eq 0 ]; then
  set -- "$root/examples/blink.tm2"
fi
exec "$root/build/tokenizer/zirko-tokenize" "$@"
