#!/usr/bin/env bash
# Measures the saver on the real-screen backend under Xvfb: the CPU time it takes per second of
# running (and what the X server takes to show it), and the rate at which its timer ticks.
#
#   scripts/sdl-cpu.sh [BUILD_DIR] [SPEED...]     defaults: build, speeds 100 and 200
#
# Environment: SCREEN (default 1920x1080), SECONDS_TO_MEASURE (default 10). Needs Xvfb and
# xdotool. CPU comes from /proc/PID/stat over the measured seconds, after one second of warm-up;
# the tick rate from a second run with a trace, as Polygon calls per second.
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

build="${1:-build}"
[ $# -gt 0 ] && shift
if [ $# -gt 0 ]; then speeds=("$@"); else speeds=(100 200); fi
binary="$build/launcher/tavelo"
screen="${SCREEN:-1920x1080}"
seconds="${SECONDS_TO_MEASURE:-10}"
hz="$(getconf CLK_TCK)"
[ -x "$binary" ] || { echo "sdl-cpu: no $binary; build first" >&2; exit 2; }

work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

start_xvfb "$screen" "$work" sdl-cpu


# Starts the saver at a speed, optionally with a trace; sets $saver.
start_saver() {
    mkdir -p "$work/windows" "$work/runtime"
    chmod 700 "$work/runtime"
    printf '[Screen Saver.Tavelo]\nSpeed=%s\nPWProtected=0\n' "$1" > "$work/windows/CONTROL.INI"
    TAVELO_RUNTIME_DIR="$work/runtime" "$binary" --display=sdl --windows-dir="$work/windows" \
        ${2:+--trace="$2"} /s &
    saver=$!
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^Screen Saver\.Tavelo$' > /dev/null 2>&1 && return
        sleep 0.05
    done
    echo "sdl-cpu: the saver window did not appear" >&2
    exit 2
}

stop_saver() {
    kill -TERM "$saver"
    wait "$saver" 2>/dev/null || true
}

for speed in "${speeds[@]}"; do
    start_saver "$speed"
    sleep 1
    s0="$(cpu_ticks "$saver")"; x0="$(cpu_ticks "$server")"; t0="$(date +%s.%N)"
    sleep "$seconds"
    s1="$(cpu_ticks "$saver")"; x1="$(cpu_ticks "$server")"; t1="$(date +%s.%N)"
    stop_saver

    start_saver "$speed" "$work/trace.txt"
    sleep "$seconds"
    stop_saver
    ticks="$(grep -c '^Polygon' "$work/trace.txt" || true)"

    awk -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
        -v ticks="$ticks" -v secs="$seconds" -v speed="$speed" -v screen="$screen" 'BEGIN {
        wall = t1 - t0
        printf "speed %d on %s: saver %.1f%% of a core, X server %.1f%%, %.1f ticks a second\n",
               speed, screen, 100 * s / hz / wall, 100 * x / hz / wall, ticks / secs
    }'
done
