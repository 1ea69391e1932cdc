#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, -DTP_FUZZ=ON) and runs each one, then prints a table of
# figures per target: executions, processes, executions a second, coverage (edges and
# features), corpus size, and the crashes, leaks and timeouts found (their inputs stay in
# DIR/fuzz-work/NAME/).
#
#   fuzz/run_all.sh [--runs N] [--seconds S] [--parallel P] [--build DIR] [--report] [NAME...]
#
#   --runs N      executions per target (default 10000000), shared among its processes
#   --seconds S   also stop each process after S seconds (default: no limit)
#   --parallel P  processes at a time (default 6); the slow targets run as several processes
#                 on one corpus
#   --build DIR   the fuzz build tree (default build-fuzz)
#   --report      only print the table of the last run in DIR
#   NAME...       only these targets (default all of them)
#
# Each target starts from its seeds in fuzz/corpus/NAME/ and from what earlier runs in the same
# build tree found. Exit status 1 when any target found a fault. The build's output goes to
# standard error. The compilers are clang and clang++, or $FUZZ_CC and $FUZZ_CXX when set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Every target that fuzz/CMakeLists.txt declares, in its order.
mapfile -t targets < <(sed -nE 's/^tp_fuzzer\(([a-z_0-9]+).*/\1/p' "$root/fuzz/CMakeLists.txt")
# How many processes a target is split into, for the ones that are slow per execution.
declare -A split=([store]=4 [bitmap_font]=2 [wav]=2 [server_request]=2 [script]=2)
# SDL's sound loader reserves the length a header claims (up to 4 GiB) before reading the data.
# The program survives that (the load fails and is logged), but under the sanitizer every such
# reservation is slow; refusing large ones at once tests the same failure path.
declare -A asan=([wav]="allocator_may_return_null=1:max_allocation_size_mb=256")
# The server refuses longer commands before deciphering, and the game's queries are a few
# hundred bytes: longer inputs would only spend the time in the cipher.
declare -A flags=([server_request]="-max_len=600")

# The comment at the top of this file, up to its first line that is not a comment.
usage() { awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; }
fail() { echo "run_all.sh: $1" >&2; exit 2; }
# value OPTION ARGS...: the option's value, which must be there.
value() { [ $# -ge 2 ] && [ -n "$2" ] || fail "$1 needs a value"; }
whole() { [[ $2 =~ ^[0-9]+$ ]] || fail "$1 needs a whole number of 0 or more, not '$2'"; }

runs=10000000 seconds=0 parallel=6 build=build-fuzz chosen=() one=0 report=0
while [ $# -gt 0 ]; do
    case $1 in
        --help | -h) usage; exit 0 ;;
        --runs) value "$@"; whole "$1" "$2"; runs=$2; shift 2 ;;
        --seconds) value "$@"; whole "$1" "$2"; seconds=$2; shift 2 ;;
        --parallel) value "$@"; whole "$1" "$2"; parallel=$2; shift 2 ;;
        --build) value "$@"; build=$2; shift 2 ;;
        --report) report=1; shift ;;
        --one) one=1; shift; break ;;  # internal: one process of a target
        -*) fail "unknown option $1 (--help lists them)" ;;
        *) chosen+=("$1"); shift ;;
    esac
done
[ "$parallel" -gt 0 ] || fail "--parallel needs 1 or more processes"

# One process: --one NAME INDEX RUNS SECONDS WORKDIR BINARY
if [ "$one" = 1 ]; then
    name=$1 index=$2 count=$3 limit=$4 work=$5 binary=$6
    opts=(-runs="$count" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/"
          ${flags[$name]:-})
    [ "$limit" -gt 0 ] && opts+=(-max_total_time="$limit")
    start=$(date +%s%N)
    status=0
    ASAN_OPTIONS=${asan[$name]:-} "$binary" "${opts[@]}" "$work/corpus" "$root/fuzz/corpus/$name" >"$work/log.$index" 2>&1 ||
        status=$?
    echo "wall $((($(date +%s%N) - start) / 1000000))" >>"$work/log.$index"  # milliseconds
    echo "status $status" >>"$work/log.$index"
    exit 0
fi

# Names are checked before anything is built.
for name in "${chosen[@]}"; do
    [[ " ${targets[*]} " == *" $name "* ]] || fail "no target $name (targets: ${targets[*]})"
done
[ ${#chosen[@]} -gt 0 ] && targets=("${chosen[@]}")
case $build in /*) ;; *) build=$root/$build ;; esac

if [ "$report" = 0 ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
        generator=()
        command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
        CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} cmake -S "$root" -B "$build" "${generator[@]}" \
            -DTP_FUZZ=ON -DTP_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" >&2
    fi
    cmake --build "$build" --target fuzzers --parallel "$parallel" >&2

    # The queue: one line per process, the slow targets' processes first.
    queue=()
    for name in "${targets[@]}"; do
        [ -x "$build/fuzz/${name}_fuzz" ] || fail "$name was not built"
        work=$build/fuzz-work/$name
        mkdir -p "$work/corpus"
        rm -f "$work"/log.* "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*
        n=${split[$name]:-1}
        [ "$n" -gt "$parallel" ] && n=$parallel
        for ((i = 0; i < n; i++)); do
            line="$name $i $(((runs + n - 1) / n)) $seconds $work $build/fuzz/${name}_fuzz"
            if [ "$n" -gt 1 ]; then queue=("$line" "${queue[@]}"); else queue+=("$line"); fi
        done
    done
    printf '%s\n' "${queue[@]}" | xargs -P "$parallel" -L 1 "$0" --one
fi

faults=0
printf '%-15s %12s %6s %9s %6s %6s %7s %6s\n' target executions procs exec/s cov ft corpus faults
for name in "${targets[@]}"; do
    work=$build/fuzz-work/$name
    execs=0 wall=0 procs=0 cov=0 ft=0 bad=0
    for log in "$work"/log.*; do
        e=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
        w=$(sed -n 's/^wall //p' "$log")
        s=$(sed -n 's/^status //p' "$log")
        last=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
        c=$(echo "$last" | awk '{print $2}')
        f=$(echo "$last" | awk '{print $4}')
        execs=$((execs + ${e:-0}))
        procs=$((procs + 1))
        [ "${w:-0}" -gt "$wall" ] && wall=$w
        [ "${c:-0}" -gt "$cov" ] && cov=$c
        [ "${f:-0}" -gt "$ft" ] && ft=$f
        # 72: stopped by SIGINT or SIGTERM (libFuzzer's code for an interrupted run), no fault.
        [ "$s" != 0 ] && [ "$s" != 72 ] && bad=$((bad + 1))
    done
    artifacts=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
        -o -name 'oom-*' \) | wc -l)
    [ "$artifacts" -gt "$bad" ] && bad=$artifacts
    faults=$((faults + bad))
    corpus=$(find "$work/corpus" -type f | wc -l)
    rate=$((execs * 1000 / (wall + 1)))
    printf '%-15s %12d %6d %9d %6d %6d %7d %6d\n' "$name" "$execs" "$procs" "$rate" "$cov" "$ft" \
        "$corpus" "$bad"
    if [ "$bad" -gt 0 ]; then
        grep -h -m1 -E 'ERROR|SUMMARY|deadly' "$work"/log.* | sed "s/^/  $name: /" || true
    fi
done
[ "$faults" -eq 0 ]
