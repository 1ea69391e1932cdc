#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh DIR [cmake options...]. The trees
# `build` and `build-asan` get their own options first (scripts/trees.sh); options given here
# come after them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
    echo "usage: scripts/build.sh DIR [cmake options...]" >&2
    echo "  build and build-asan are the normal and the sanitizer tree of scripts/test.sh" >&2
    [ $# -eq 0 ] && exit 2
    exit 0
fi
dir=$1
shift
source "$root/scripts/trees.sh"
tree_options "$dir"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        "${tree_opts[@]}" "$@"
else
    cmake "$dir" "${tree_opts[@]}" "$@" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)"
