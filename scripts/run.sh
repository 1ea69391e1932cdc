#!/usr/bin/env bash
# Sets up the machine, builds, and runs the program: the desktop window when a display is there,
# otherwise the headless runner on the demo script (in a fresh data folder) or on the script
# given. Set-up and build output goes to standard error, so standard output carries the
# program's own output alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh >&2
scripts/build.sh build >&2
if [ $# -eq 0 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/host/desktop/tumbleport
fi
if [ $# -gt 0 ]; then
    exec build/host/headless/tumbleport-headless "$@"
fi
# The demo begins as a first start does (no nickname yet): without --data the runner plays in a
# fresh data folder of its own.
exec build/host/headless/tumbleport-headless host/headless/demo.script
