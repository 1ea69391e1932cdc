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
    min_time=0.05 reps=1 starts=2 play_seconds=4 load_seconds=1 members=500 web_runs=1 peer_turns=1
else
    min_time=0.5 reps=5 starts=15 play_seconds=12 load_seconds=5 members=10000 web_runs=9 peer_turns=11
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

# The median real and CPU time of one benchmark, in its own unit, and the highest of its
# rssMiB counters (0 when it has none): "REAL CPU UNIT RSS_MIB".
bench_time() {
    local json
    json=$(build/bench/bench --benchmark_filter="^$1\$" --benchmark_format=json \
        --benchmark_min_time="$min_time" --benchmark_repetitions="$reps" 2>/dev/null) || return 1
    jq -er '[.benchmarks[] | select(.run_type == "iteration")] as $runs
            | ($runs | sort_by(.real_time) | .[length / 2 | floor]) as $real
            | ($runs | sort_by(.cpu_time) | .[length / 2 | floor]) as $cpu
            | "\($real.real_time) \($cpu.cpu_time) \($real.time_unit) \([$runs[].rssMiB // 0] | max)"' \
        <<<"$json"
}

echo "report: engine frame over 10,000 sprites" >&2
if read -r t cpu unit _ < <(bench_time BM_FrameOf10000Sprites) && [ "$unit" = us ]; then
    ms=$(awk -v t="$t" 'BEGIN { printf "%.3f", t / 1000 }')
    cpu_ms=$(awk -v t="$cpu" 'BEGIN { printf "%.3f", t / 1000 }')
    row "engine frame over 10,000 sprites (update + draw, null renderer)" "at most 0.18 ms" \
        "$ms ms (CPU $cpu_ms ms)" "$(met "$ms" "<=" 0.18)"
else
    failed "BM_FrameOf10000Sprites"
fi

echo "report: play frames per second at round 128" >&2
if read -r t _ unit bench_rss < <(bench_time BM_PlayRound128/takeRecords:1/real_time) &&
    [ "$unit" = us ]; then
    fps=$(awk -v t="$t" 'BEGIN { printf "%.0f", 1e6 / t }')
    row "play frames per second headless, stage round 128 (1 / wall time of a frame)" \
        "at least 200,000" "$fps ($(printf "%.2f" "$t") us a frame)" "$(met "$fps" ">=" 200000)"
else
    failed "BM_PlayRound128"
    bench_rss=
fi

echo "report: resident memory of headless play" >&2
printf 'frames 20000\n' >"$work/play.script"
mkdir -p "$work/memory-data"
if kib=$(/usr/bin/time -f %M build/host/headless/tumbleport-headless --seed 3 --start play \
    --mode 1 --round 128 --data "$work/memory-data" "$work/play.script" 2>&1 >/dev/null |
    tail -n1) && [[ $kib =~ ^[0-9]+$ ]]; then
    mib=$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')
    row "resident memory, headless play (peak over a 20,000-frame script at stage round 128${bench_rss:+; the play benchmark: $(printf '%.1f' "$bench_rss") MiB})" \
        "at most 24 MiB" "$mib MiB" "$(met "$mib" "<=" 24)"
else
    failed "the headless memory measure"
fi

echo "report: round start" >&2
if read -r t cpu unit _ < <(bench_time BM_RoundStart128) && [ "$unit" = ms ]; then
    row "round start: stage round 128's play scene built and its first frame run" "at most 1.5 ms" \
        "$(printf '%.2f' "$t") ms (CPU $(printf '%.2f' "$cpu") ms)" "$(met "$t" "<=" 1.5)"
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
            { for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] + 0 }
              if (v["rss_mib"] > rss) rss = v["rss_mib"]
              if (v["texture_mib"] > tex) tex = v["texture_mib"] }
            playing && straddles { straddles = 0; next }
            playing { n++; calls += v["draw_calls"]; ms += v["frame_ms"]; fps += v["fps"]
                      if (v["draw_calls"] > most) most = v["draw_calls"]; next }
            { others++; if (v["draw_calls"] > rest) rest = v["draw_calls"] }
            END { if (!n) exit 1
                  printf "%d %.1f %.2f %.1f %d %.1f %.1f %s\n", most, calls / n, ms / n, fps / n,
                         n, rss, tex, others ? "at most " rest : "none seen" }
            ' "$work/stats.txt"); then
            read -r most mean frame_ms fps seconds rss tex rest <<<"$summary"
            how="${bot[*]:+the autopilot playing}"
            row "draw calls a frame, gameplay at stage round 128 under Xvfb (${how:-no input}, $seconds s of play)" \
                "at most 10" \
                "at most $most, mean $mean; frame $frame_ms ms, $fps fps (between rounds: $rest)" \
                "$(met "$most" "<=" 10)"
            row "resident memory and GL texture pixels of the desktop program (most seen, same run)" \
                "none set" "$rss MiB resident, $tex MiB in textures" "-"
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

# Our GL renderer against SDL's renderer and SFML, drawing the same 2,000 sprites and seven lines
# of text in turns (bench_gl starts a virtual display of its own); CPU time of the drawing thread.
if [ -x build/bench/bench_gl ] && command -v Xvfb >/dev/null; then
    echo "report: the GL renderer against its peers" >&2
    if peers=$(build/bench/bench_gl --benchmark_filter=NONE --turns "$peer_turns" 2>/dev/null) &&
        grep -q '^peer ' <<<"$peers"; then
        # "LAYOUT OURS_CPU SDL_CPU SPRITES_CPU ARRAYS_CPU OURS_WALL ARRAYS_WALL DRAW_CALLS"
        while read -r layout ours sdl sprites arrays ours_wall arrays_wall calls; do
            sprites_ratio=$(awk -v a="$sprites" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')
            arrays_ratio=$(awk -v a="$arrays" -v b="$ours" 'BEGIN { printf "%.2f", a / b }')
            row "GL frame CPU, 2,000 sprites, $layout layout: SFML sprites over ours (ours $ours ms, $calls draw calls; SDL renderer $sdl ms)" \
                "at least 3" "$sprites_ratio (SFML $sprites ms)" "$(met "$sprites_ratio" ">=" 3)"
            row "GL frame CPU, 2,000 sprites, $layout layout: SFML vertex arrays over ours (wall: ours $ours_wall ms, SFML $arrays_wall ms)" \
                "at least 1" "$arrays_ratio (SFML $arrays ms)" "$(met "$arrays_ratio" ">=" 1)"
        done < <(sed -nE 's#^peer ([a-z_]+) +frame ms, wall / CPU: ours ([0-9.]+) / ([0-9.]+) \(draw calls ([0-9]+)\); SDL renderer [0-9.]+ / ([0-9.]+) .*SFML sprites [0-9.]+ / ([0-9.]+) .*SFML vertex arrays ([0-9.]+) / ([0-9.]+) .*#\1 \3 \5 \6 \8 \2 \7 \4#p' <<<"$peers")
        present=$(sed -nE 's#^present alone .*: ([0-9.]+) / ([0-9.]+)$#\1 ms wall, \2 ms CPU#p' <<<"$peers")
        [ -n "$present" ] && row "GL frame with nothing drawn (clear and present: what every contender pays)" \
            "none set" "$present" "-"
    else
        failed "bench_gl"
    fi
else
    row "GL frame against SDL's renderer and SFML" "ours 3x SFML sprites, no slower than its vertex arrays" \
        "not available (no bench_gl or no Xvfb)" "-"
fi

echo "report: score server requests per second" >&2
server_args=(--seconds "$load_seconds" --members "$members" --rank-members 10000)
[ $smoke = 1 ] && server_args+=(--sqlite-only)
# wrk's latency ("850.00us", "4.23ms", "1.20s") in milliseconds.
to_ms() { awk -v t="$1" 'BEGIN { v = t + 0; if (t ~ /us$/) v /= 1000; else if (t ~ /[0-9]s$/) v *= 1000
                                 printf "%.2f", v }'; }
if server=$(build/bench/server/bench_server "${server_args[@]}"); then
    declare -A rps p99
    for db in SQLite PostgreSQL nginx; do
        line=$(grep -m1 "^communication, $db " <<<"$server" || true)
        rps[$db]=$(sed -nE 's/.*: ([0-9]+) requests\/s.*/\1/p' <<<"$line")
        p99[$db]=$(sed -nE 's/.*, p99 ([0-9.]+[mu]?s),.*/\1/p' <<<"$line")
    done
    # why DB: what bench_server said instead of a figure
    why() { grep -m1 "^$1" <<<"$server" || echo "no figure"; }
    measure="score server, communication requests per second on SQLite (16 connections, wrk, $load_seconds s)"
    if [ -n "${rps[SQLite]}" ]; then
        ms=$(to_ms "${p99[SQLite]}")
        # Both must hold: the throughput's verdict, or the latency's once the throughput holds.
        ok=$(met "${rps[SQLite]}" ">=" 50000)
        [[ $ok == yes* ]] && ok=$(met "$ms" "<" 2)
        row "$measure" "at least 50,000 with p99 under 2 ms" "${rps[SQLite]}, p99 $ms ms" "$ok"
    else
        row "$measure" "at least 50,000 with p99 under 2 ms" "not available ($(why SQLite))" "-"
        failed "bench_server on SQLite"
    fi
    if [ $smoke = 0 ]; then
        measure="score server, communication requests per second on PostgreSQL (16 connections, wrk, $load_seconds s)"
        if [ -n "${rps[PostgreSQL]}" ]; then
            row "$measure" "at least 20,000" "${rps[PostgreSQL]}, p99 $(to_ms "${p99[PostgreSQL]}") ms" \
                "$(met "${rps[PostgreSQL]}" ">=" 20000)"
        else
            row "$measure" "at least 20,000" "not available ($(why PostgreSQL))" "-"
        fi
        measure="score server, the same through nginx in front of three servers on PostgreSQL"
        if [ -n "${rps[nginx]}" ] && [ -n "${rps[PostgreSQL]}" ]; then
            ratio=$(awk -v a="${rps[nginx]}" -v b="${rps[PostgreSQL]}" 'BEGIN { printf "%.2f", a / b }')
            row "$measure" "at least 1.5x one server" \
                "${rps[nginx]}, p99 $(to_ms "${p99[nginx]}") ms (${ratio}x)" "$(met "$ratio" ">=" 1.5)"
        else
            row "$measure" "at least 1.5x one server" "not available ($(why nginx))" "-"
        fi
        # At 16 closed-loop connections the proxy's extra hop only adds latency; the scale-out
        # shows where one server is saturated. 64 is the most one client address may hold on a
        # server and through nginx.
        saturated=64
        measure="score server, the same at $saturated connections: nginx in front of three servers against one server, both on PostgreSQL"
        declare -A at
        if again=$(build/bench/server/bench_server --postgres-only --connections $saturated \
                --seconds "$load_seconds" --members "$members" --rank-members 10000); then
            for db in PostgreSQL nginx; do
                line=$(grep -m1 "^communication, $db " <<<"$again" || true)
                at[$db]=$(sed -nE 's/.*: ([0-9]+) requests\/s.*/\1/p' <<<"$line")
            done
        fi
        if [ -n "${at[nginx]:-}" ] && [ -n "${at[PostgreSQL]:-}" ]; then
            ratio=$(awk -v a="${at[nginx]}" -v b="${at[PostgreSQL]}" 'BEGIN { printf "%.2f", a / b }')
            row "$measure" "at least 1.5x one server" \
                "${at[nginx]} against ${at[PostgreSQL]} (${ratio}x)" "$(met "$ratio" ">=" 1.5)"
        else
            row "$measure" "at least 1.5x one server" "not available" "-"
        fi
    fi
    measure="score server, fresh request while 2,000 slow connections are open (SQLite, p99)"
    if p=$(sed -nE 's/^fresh requests, .* p99 ([0-9.]+) ms.*/\1/p' <<<"$server") && [ -n "$p" ]; then
        row "$measure" "under 50 ms" "$p ms" "$(met "$p" "<" 50)"
    else
        row "$measure" "under 50 ms" "not available ($(why fresh))" "-"
        failed "bench_server's slow clients"
    fi
else
    failed "bench_server"
fi

# The web version: bytes and first frame of a first visit, and a frame of stage round 128 in the
# page against the same frames in the runner (bench/web_figures.js has the method).
echo "report: the web version in headless Chromium" >&2
if scripts/web.sh --build >&2 && json=$(node bench/web_figures.js --runs "$web_runs"); then
    read -r bytes first web native < <(jq -r '"\(.bytes) \(.firstFrameMs) \(.webFrameUs) \(.nativeFrameUs)"' <<<"$json")
    mb=$(awk -v b="$bytes" 'BEGIN { printf "%.2f", b / 1e6 }')
    row "web: bytes transferred by a first visit (as served, compressed)" "at most 6 MB" "$mb MB" \
        "$(met "$mb" "<=" 6)"
    s=$(awk -v m="$first" 'BEGIN { printf "%.2f", m / 1000 }')
    row "web: page load to first frame, headless Chromium on loopback (median of $web_runs)" \
        "within 1.5 s" "$s s" "$(met "$s" "<=" 1.5)"
    ratio=$(awk -v w="$web" -v n="$native" 'BEGIN { printf "%.2f", (n > 0 ? w / n : 99) }')
    frame_runs=$((web_runs > 3 ? web_runs : 3))  # web_figures.js times at least three of each
    row "web: gameplay frame at stage round 128, update + draw, page (after a warm-up, default flags) / runner (best of $frame_runs)" \
        "at most 2x" "${ratio}x ($(printf '%.1f' "$web") us / $(printf '%.1f' "$native") us)" \
        "$(met "$ratio" "<=" 2)"
else
    failed "the web figures"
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
