#!/usr/bin/env bash
# Installs what is missing, builds, and starts the product.
# With a display and no arguments it opens the editor window on the example project
# examples/lamps.tma; arguments go to the editor (a file to open, or a batch switch).
# Without a display it tokenizes examples/blink.tm2 with the command-line tokenizer (any
# arguments go to zirko-tokenize) and says how to get the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ $# -eq 0 ]; then
    set -- "$root/examples/lamps.tma"
  fi
  exec "$root/build/ide/Zirkow" "$@"
fi
if [ $# -eq 0 ]; then
  set -- "$root/examples/blink.tm2"
fi
echo "No display: the command-line tokenizer runs instead of the editor window." >&2
echo "For the window, start this on a desktop, or on a private X server:" >&2
echo "  xvfb-run -a $root/build/ide/Zirkow $root/examples/lamps.tma" >&2
exec "$root/build/tokenizer/zirko-tokenize" "$@"
