#!/usr/bin/env bash
# Sets up the machine, builds, and runs the program: the desktop window when a display is there,
# otherwise the headless runner on the demo script (or on the script given). Set-up and build
# output goes to standard error, so standard output carries the program's own output alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh >&2
scripts/build.sh build >&2
if [ $# -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/host/desktop/tumbleport
fi
exec build/host/headless/tumbleport-headless "${@:-host/headless/demo.script}"
