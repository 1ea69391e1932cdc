#!/usr/bin/env bash
# Sets up the machine, builds the normal and the sanitizer trees and runs every test in both, then
# runs each fuzz target briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh

jobs=$(nproc)
status=0
for variant in normal asan; do
    # Line tables only (-g1): enough for stack traces, and much cheaper to build on small
    # machines; the sanitizer tree is optimised lightly for the same reason.
    dir=build
    opts=(-DTP_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
    if [ "$variant" = asan ]; then
        dir=build-asan
        opts=(-DTP_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
              -DTP_SANITIZE=ON -DTP_BENCH=OFF)
    fi
    echo "== $variant build ($dir)"
    scripts/build.sh "$dir" "${opts[@]}"
    echo "== $variant tests"
    # Leaks are checked everywhere; the suppressions name system libraries only.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done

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
