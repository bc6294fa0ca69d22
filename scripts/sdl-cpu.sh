#!/usr/bin/env bash
# Measures the saver on the real-screen backend under Xvfb, side by side with the yardstick (the
# same picture drawn by the X server through plain Xlib calls, bench/xlib/): the CPU time each
# takes per second of running, what the X server takes to show it, and the tick rate.
#
#   scripts/sdl-cpu.sh [BUILD_DIR] [SPEED...]     defaults: build-bench, speeds 100 and 200
#
# Builds the saver and the yardstick in a Release build (build-bench/) first, unless another
# BUILD_DIR with a saver in it is given (the yardstick still comes from build-bench/).
# Environment: SCREEN (default 1920x1080), SECONDS_TO_MEASURE (default 10), ROUNDS (default 1:
# how many times the saver and the yardstick take turns at each speed), TICK_RATE (default 1;
# 0 leaves out the saver's tick rate and its two traced runs), START_TIME (default 1700000000:
# round N gives the saver and the yardstick the start time START_TIME + N, so that within a
# round both draw the same polygons, and each round others). Needs Xvfb and xdotool.
# CPU comes from /proc/PID/stat over the measured seconds, after one second of warm-up; the
# saver's tick rate from two runs with a trace, as the Polygon calls that the longer run made
# beyond the shorter one's, over the difference of their lengths. Every line
# gives the load average when it was measured. At the end of each speed, the ratio of the
# saver's CPU (with the X server's) to the yardstick's, round by round and their median.
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"
cd "$(dirname "$0")/.."

build="${1:-build-bench}"
[ $# -gt 0 ] && shift
if [ $# -gt 0 ]; then speeds=("$@"); else speeds=(100 200); fi
screen="${SCREEN:-1920x1080}"
seconds="${SECONDS_TO_MEASURE:-10}"
rounds="${ROUNDS:-1}"
first_start_time="${START_TIME:-1700000000}"
tick_rate="${TICK_RATE:-1}"
hz="$(getconf CLK_TCK)"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

cmake --preset bench >/dev/null
targets=(tavelo_xlib_saver)
[ "$build" = build-bench ] && targets+=(tavelo)
# The build's output goes to a log, shown when the build fails.
cmake --build build-bench -j"$jobs" --target "${targets[@]}" > build-bench/build.log 2>&1 ||
    { cat build-bench/build.log >&2; exit 2; }
binary="$build/launcher/tavelo"
yardstick=build-bench/bench/tavelo_xlib_saver
[ -x "$binary" ] || { echo "sdl-cpu: no $binary; build first" >&2; exit 2; }

work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

start_xvfb "$screen" "$work" sdl-cpu

load_average() { cut -d' ' -f1 /proc/loadavg; }

# Waits for a window of this name to be shown.
await_window() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 && return
        sleep 0.05
    done
    echo "sdl-cpu: the window '$1' did not appear" >&2
    exit 2
}

# Starts the saver at a speed, optionally with a trace; sets $client.
start_saver() {
    mkdir -p "$work/windows" "$work/runtime"
    chmod 700 "$work/runtime"
    printf '[Screen Saver.Tavelo]\nSpeed=%s\nPWProtected=0\n' "$1" > "$work/windows/CONTROL.INI"
    TAVELO_RUNTIME_DIR="$work/runtime" "$binary" --display=sdl --windows-dir="$work/windows" \
        --time="$start_time" ${2:+--trace="$2"} /s &
    client=$!
    await_window '^Screen Saver\.Tavelo$'
}

start_yardstick() {
    "$yardstick" "$1" "$start_time" > "$work/yardstick.txt" &
    client=$!
    await_window '^Xlib yardstick$'
}

# The number of ticks a traced saver draws in this many seconds after its window showed. The
# window shows a little before the first tick and the end takes a little, so a rate is taken
# from the difference of two such runs, which the fixed part of both cancels out of.
count_ticks() {  # speed seconds
    start_saver "$1" "$work/trace.txt"
    sleep "$2"
    stop_client
    grep -c '^Polygon' "$work/trace.txt" || true
}

stop_client() {
    kill -TERM "$client"
    wait "$client" 2>/dev/null || true
}

# Measures the running client and the X server; prints "client% server%".
measure() {
    sleep 1
    local c0 x0 t0 c1 x1 t1
    c0="$(cpu_ticks "$client")"; x0="$(cpu_ticks "$server")"; t0="$(date +%s.%N)"
    sleep "$seconds"
    c1="$(cpu_ticks "$client")"; x1="$(cpu_ticks "$server")"; t1="$(date +%s.%N)"
    awk -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
        printf "%.1f %.1f\n", 100 * c / hz / (t1 - t0), 100 * x / hz / (t1 - t0) }'
}

report() {  # name speed client% server% ticks/s load
    awk -v name="$1" -v speed="$2" -v c="$3" -v x="$4" -v rate="$5" -v load="$6" \
        -v screen="$screen" 'BEGIN {
        printf "%-9s speed %3d on %s: %5.1f%% of a core + X server %5.1f%% = %5.1f%%, " \
               "%6.1f ticks a second (load average %s)\n", name, speed, screen, c, x, c + x,
               rate, load }'
}

# shellcheck source=scripts/median.sh
. "scripts/median.sh"

for speed in "${speeds[@]}"; do
    ratios=()
    for round in $(seq "$rounds"); do
        start_time=$((first_start_time + round))  # both draw this round's polygons
        load="$(load_average)"
        start_saver "$speed"
        read -r c x < <(measure)
        stop_client
        rate=0
        if [ "$tick_rate" != 0 ]; then
            short="$(count_ticks "$speed" 2)"
            long="$(count_ticks "$speed" "$((seconds + 2))")"
            rate="$(awk -v a="$short" -v b="$long" -v s="$seconds" 'BEGIN{print (b - a) / s}')"
        fi
        report tavelo "$speed" "$c" "$x" "$rate" "$load"
        ours="$(awk -v c="$c" -v x="$x" 'BEGIN{print c + x}')"

        load="$(load_average)"
        start_yardstick "$speed"
        read -r c x < <(measure)
        stop_client
        rate="$(awk '{print $2 / $4}' "$work/yardstick.txt")"
        report yardstick "$speed" "$c" "$x" "$rate" "$load"
        ratios+=("$(awk -v a="$ours" -v c="$c" -v x="$x" 'BEGIN{printf "%.2f", a / (c + x)}')")
    done
    echo "tavelo / yardstick at speed $speed on $screen, saver and X server CPU:" \
         "${ratios[*]}; median $(median "${ratios[@]}")"
done
