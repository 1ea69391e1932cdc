#!/usr/bin/env bash
# Builds the release tree (build, benchmarks on), measures the speed goals and writes one Markdown
# table (measure, goal, figure, met?) to standard output and to FILE. See --help.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
    cat <<'EOF'
usage: bench/report.sh [--smoke] [--out FILE]
  --smoke     run every measure very briefly (seconds), as CI does: the figures are rough
  --out FILE  where the table goes besides standard output (default build/bench/report.md)
EOF
}

smoke=0
out=$root/build/bench/report.md
while [ $# -gt 0 ]; do
    case $1 in
        --help | -h) usage; exit 0 ;;
        --smoke) smoke=1 ;;
        --out)
            [ $# -ge 2 ] && [ -n "$2" ] || { echo "report.sh: --out needs a FILE" >&2; exit 2; }
            out=$2
            shift ;;
        *) echo "report.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
    shift
done
case $out in /*) ;; *) out=$PWD/$out ;; esac  # FILE is relative to where the script was called
cd "$root"

# How long each measure runs: a benchmark's minimum time and repetitions (the median counts),
# process starts, seconds of gameplay, seconds of server load.
if [ $smoke = 1 ]; then
    min_time=0.05 reps=1 starts=2 play_seconds=4 load_seconds=1 members=500
else
    min_time=0.5 reps=5 starts=15 play_seconds=12 load_seconds=5 members=10000
fi

echo "report: building build (benchmarks on)" >&2
scripts/build.sh build -DTP_BENCH=ON >&2

work=$(mktemp -d)
xvfb_pid= pid=
# Also on an interrupt: the desktop program and the Xvfb it draws on stop with the report.
cleanup() {
    for p in $pid $xvfb_pid; do
        kill "$p" 2>/dev/null && wait "$p" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

status=0
rows=()
# row MEASURE GOAL FIGURE MET
row() {
    rows+=("| $1 | $2 | $3 | $4 |")
    if [[ $4 == "?"* ]]; then failed "$1"; fi
}
failed() {
    echo "report: $1 failed" >&2
    status=1
}
# met VALUE OP LIMIT: "yes" or "no" (OP is < or >= or <=), marked rough in a smoke run; "?" for
# a VALUE that is no number, which fails the measure.
met() {
    if ! [[ $1 =~ ^[0-9]+([.][0-9]+)?$ ]]; then
        echo "? (the figure '$1' is no number)"
        return
    fi
    local verdict
    verdict=$(awk -v v="$1" -v l="$3" -v op="$2" \
        'BEGIN { ok = op == "<" ? v < l : op == ">=" ? v >= l : v <= l; print ok ? "yes" : "no" }')
    [ $smoke = 1 ] && verdict="$verdict (rough: smoke run)"
    echo "$verdict"
}

# The median real time of one benchmark, in its own unit: "TIME UNIT".
bench_time() {
    local json
    json=$(build/bench/bench --benchmark_filter="^$1\$" --benchmark_format=json \
        --benchmark_min_time="$min_time" --benchmark_repetitions="$reps" 2>/dev/null) || return 1
    jq -er '[.benchmarks[] | select(.run_type == "iteration")] | sort_by(.real_time)
            | .[length / 2 | floor] | "\(.real_time) \(.time_unit)"' <<<"$json"
}

echo "report: engine frame over 10,000 sprites" >&2
if read -r t unit < <(bench_time BM_FrameOf10000Sprites) && [ "$unit" = us ]; then
    ms=$(awk -v t="$t" 'BEGIN { printf "%.3f", t / 1000 }')
    row "engine frame over 10,000 sprites (update + draw, null renderer)" "under 0.3 ms" \
        "$ms ms" "$(met "$ms" "<" 0.3)"
else
    failed "BM_FrameOf10000Sprites"
fi

echo "report: play frames per second at round 128" >&2
if read -r t unit < <(bench_time BM_PlayRound128/takeRecords:1/real_time) && [ "$unit" = us ]; then
    fps=$(awk -v t="$t" 'BEGIN { printf "%.0f", 1e6 / t }')
    row "play frames per second headless, stage round 128 (1 / wall time of a frame)" \
        "at least 100,000" "$fps ($(printf "%.2f" "$t") us a frame)" "$(met "$fps" ">=" 100000)"
else
    failed "BM_PlayRound128"
fi

echo "report: round start" >&2
if read -r t unit < <(bench_time BM_RoundStart128) && [ "$unit" = ms ]; then
    row "round start: stage round 128's play scene built and its first frame run" "none set" \
        "$(printf '%.2f' "$t") ms" "-"
else
    failed "BM_RoundStart128"
fi

echo "report: start to first frame, headless" >&2
printf 'frames 1\n' >"$work/one-frame.script"
mkdir -p "$work/headless-data"
if line=$(build/bench/bench_first_frame --runs "$starts" build/host/headless/tumbleport-headless \
    --first-frame-clock --data "$work/headless-data" "$work/one-frame.script"); then
    ms=$(sed -E 's/.*first_frame_ms median=([0-9.]+).*/\1/' <<<"$line")
    row "start to first frame, headless (process start to the title's first frame drawn, median of $starts)" \
        "within 100 ms" "$ms ms" "$(met "$ms" "<=" 100)"
else
    failed "the headless start"
fi

# A virtual display of our own for the desktop program.
start_xvfb() {
    command -v Xvfb >/dev/null || return 1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
}

desktop=build/host/desktop/tumbleport
if [ -x "$desktop" ] && start_xvfb; then
    echo "report: start to first frame, in the window" >&2
    mkdir -p "$work/desktop-data"
    if line=$(build/bench/bench_first_frame --runs "$starts" "$desktop" --first-frame-clock \
        --frames 1 --mute --data "$work/desktop-data"); then
        ms=$(sed -E 's/.*first_frame_ms median=([0-9.]+).*/\1/' <<<"$line")
        row "start to first frame, in a window under Xvfb (process start to the first frame shown, median of $starts)" \
            "none set" "$ms ms" "-"
    else
        failed "the desktop start"
    fi

    echo "report: draw calls of gameplay at round 128" >&2
    if "$desktop" --help | grep -q -- '--stats'; then
        bot=()
        "$desktop" --help | grep -q -- '--bot' && bot=(--bot)
        # Standard error too: the game's log lines tell the seconds of play from the rest.
        "$desktop" --start play --mode 1 --round 128 --stats "${bot[@]}" --mute \
            --data "$work/desktop-data" >"$work/stats.txt" 2>&1 &
        pid=$!
        sleep "$play_seconds"
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" || true
        pid=
        # A round's play runs from its field's "loaded createHeight" line to the banner call of
        # the lobby that follows it; the first second of a round also holds what came before it,
        # so it is left out. The other seconds (the fade, the lobby) are summed apart.
        if summary=$(awk '
            /^loaded createHeight/ { playing = 1; straddles = 1; next }
            /^callJava_simple : showAdmob/ { playing = 0; next }
            !/^stats: / { next }
            { for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] + 0 } }
            playing && straddles { straddles = 0; next }
            playing { n++; calls += v["draw_calls"]; ms += v["frame_ms"]; fps += v["fps"]
                      if (v["draw_calls"] > most) most = v["draw_calls"]; next }
            { others++; if (v["draw_calls"] > rest) rest = v["draw_calls"] }
            END { if (!n) exit 1
                  printf "%d %.1f %.2f %.1f %d %s\n", most, calls / n, ms / n, fps / n, n,
                         others ? "at most " rest : "none seen" }
            ' "$work/stats.txt"); then
            read -r most mean frame_ms fps seconds rest <<<"$summary"
            how="${bot[*]:+the autopilot playing}"
            row "draw calls a frame, gameplay at stage round 128 under Xvfb (${how:-no input}, $seconds s of play)" \
                "at most 10" \
                "at most $most, mean $mean; frame $frame_ms ms, $fps fps (between rounds: $rest)" \
                "$(met "$most" "<=" 10)"
        else
            failed "the desktop's --stats run (no stats lines)"
        fi
    else
        row "draw calls a frame, gameplay at stage round 128 under Xvfb" "at most 10" \
            "not available (the desktop program has no --stats yet)" "-"
    fi
else
    row "start to first frame, in a window under Xvfb" "none set" "not available (no Xvfb)" "-"
    row "draw calls a frame, gameplay at stage round 128 under Xvfb" "at most 10" \
        "not available (no Xvfb)" "-"
fi

echo "report: score server requests per second" >&2
server_args=(--seconds "$load_seconds" --members "$members" --rank-members 10000)
[ $smoke = 1 ] && server_args+=(--sqlite-only)
if server=$(build/bench/server/bench_server "${server_args[@]}"); then
    for db in SQLite PostgreSQL; do
        [ $db = PostgreSQL ] && [ $smoke = 1 ] && continue
        measure="score server, communication requests per second ($db, wrk, $load_seconds s)"
        rps=$(sed -nE "s/^communication, $db .*: ([0-9]+) requests\/s.*/\1/p" <<<"$server")
        if [ -n "$rps" ]; then
            row "$measure" "none set" "$rps" "-"
        else
            row "$measure" "none set" "not available ($(grep -m1 "^$db" <<<"$server" || echo "no figure"))" "-"
            [ $db = SQLite ] && failed "bench_server on SQLite"
        fi
    done
else
    failed "bench_server"
fi

mkdir -p "$(dirname "$out")"
{
    echo "| measure | goal | figure | met? |"
    echo "|---|---|---|---|"
    printf '%s\n' "${rows[@]}"
    echo
    echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end;" \
        "$([ $smoke = 1 ] && echo "smoke run: rough figures" || echo "full run")."
} | tee "$out"
exit $status
