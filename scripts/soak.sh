#!/usr/bin/env bash
# The soak run: scripts/soak.sh [FRAMES] [--seed N] [--data DIR]. Builds the AddressSanitizer +
# UndefinedBehaviorSanitizer tree (build-asan) where it is missing or stale, then plays FRAMES
# frames (default 1,000,000) through every screen there, with leak checking at the end. The
# report is one JSON line on standard output; progress goes to standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
frames=1000000
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
    frames=$1
    shift
fi

scripts/setup.sh >&2
source scripts/trees.sh
dir=build-asan
tree_options "$dir"
if [ ! -f "$dir/CMakeCache.txt" ]; then
    generator=()
    command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
    cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tree_opts[@]}" >&2
fi
cmake --build "$dir" --parallel "$(nproc)" --target tumbleport-headless assets >&2

exec env "${sanitizer_env[@]}" "$dir/host/headless/tumbleport-headless" --soak "$frames" "$@"
