#!/usr/bin/env bash
# Sets up the machine, builds, and runs the headless runner on the demo scene.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh build
exec build/host/headless/tumbleport-headless "${@:-host/headless/demo.script}"
