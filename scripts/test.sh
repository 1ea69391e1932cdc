#!/usr/bin/env bash
# Sets up the machine, builds the normal and the sanitizer trees and runs every test in both,
# builds the web version and runs its browser tests, then runs each fuzz target briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh

source scripts/trees.sh

jobs=$(nproc)
status=0
for dir in build build-asan; do
    echo "== $dir build"
    scripts/build.sh "$dir"
    echo "== $dir tests"
    env "${sanitizer_env[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done

# The web version, built with emscripten beside the normal tree (whose asset pack, runner and
# server it uses), and its tests in headless Chromium.
echo "== web build (build-web)"
if scripts/web.sh --build; then
    echo "== web tests"
    node --test tests/web/ || status=1
else
    status=1
fi

# Every speed measure very briefly, so the report and the programs' measuring hooks keep working.
echo "== benchmark report smoke (build)"
bench/report.sh --smoke --out build/bench/report-smoke.md || status=1

# Two seeded faults in the engine, each built and tested, so the mutation tool keeps working.
echo "== mutation smoke (build-mutants)"
scripts/mutants.sh --count 2 --program engine_tests --jobs "$jobs" engine/src || status=1

# A few seconds of each fuzz target over its seeds, in a clang tree of its own.
echo "== fuzz smoke (build-fuzz)"
fuzz/run_all.sh --build build-fuzz --runs 20000 --seconds 2 --parallel "$jobs" || status=1
exit $status
