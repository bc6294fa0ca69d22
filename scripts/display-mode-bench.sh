#!/usr/bin/env bash
# Measures the display mode (tavelo --root) on a private Xvfb screen: how long the process takes
# to end after SIGTERM (the median of RUNS runs, against the 50 ms target; a stock display mode
# beside it when one is installed), and the CPU that it and the X server take at speed 100.
#
#   scripts/display-mode-bench.sh [BUILD_DIR]        default: build
#
# Environment: SCREEN (default 1280x800), RUNS (default 20), SECONDS_TO_MEASURE (default 10).
# Exits 1 when the median misses the target.
set -euo pipefail
. "$(dirname "$0")/xvfb-session.sh"

build="${1:-build}"
binary="$(cd "$(dirname "$build/launcher/tavelo")" && pwd)/tavelo"
screen="${SCREEN:-1280x800}"
runs="${RUNS:-20}"
seconds="${SECONDS_TO_MEASURE:-10}"
target_ms=50
hz="$(getconf CLK_TCK)"
[ -x "$binary" ] || { echo "display-mode-bench: no $binary; build first" >&2; exit 2; }

work="$(mktemp -d)"
server=""
mode=""
trap '[ -n "$mode" ] && kill -KILL "$mode" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

start_xvfb "$screen" "$work" display-mode-bench
unset XSCREENSAVER_WINDOW
mkdir -p "$work/home"

# Starts a display mode on the root window; sets $mode.
start_mode() {
    HOME="$work/home" "$@" > "$work/mode.log" 2>&1 &
    mode=$!
}

now_us() { echo $(( $(date +%s%N) / 1000 )); }

# The microseconds from SIGTERM to the end of the running mode.
end_time() {
    local t0 t1
    t0="$(now_us)"
    kill -TERM "$mode"
    wait "$mode" 2>/dev/null || true
    t1="$(now_us)"
    mode=""
    echo $((t1 - t0))
}

median_ms() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'; }

# Ends a mode RUNS times, each after a second of drawing; prints the median in ms.
sigterm_median() {
    for _ in $(seq "$runs"); do
        start_mode "$@"
        sleep 1
        end_time
    done | median_ms
}

ours="$(sigterm_median "$binary" --root)"
echo "SIGTERM to exit, tavelo --root on $screen: median of $runs runs $ours ms (target <= $target_ms ms)"
mkdir -p "$work/windows"
echo "SIGTERM to exit, the stand-alone tavelo /s: median $(sigterm_median "$binary" \
    --windows-dir="$work/windows" /s) ms"
stock=/usr/libexec/xscreensaver/deco
if [ -x "$stock" ]; then
    echo "SIGTERM to exit, a stock display mode (deco --root): median $(sigterm_median "$stock" --root) ms"
fi

start_mode "$binary" --root --speed 100
sleep 1
s0="$(cpu_ticks "$mode")"; x0="$(cpu_ticks "$server")"; t0="$(date +%s.%N)"
sleep "$seconds"
s1="$(cpu_ticks "$mode")"; x1="$(cpu_ticks "$server")"; t1="$(date +%s.%N)"
end_time > /dev/null
awk -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$hz" \
    -v screen="$screen" 'BEGIN {
    wall = t1 - t0
    printf "CPU at speed 100 on %s: tavelo --root %.1f%% of a core, X server %.1f%%\n",
           screen, 100 * s / hz / wall, 100 * x / hz / wall
}'

awk -v m="$ours" -v t="$target_ms" 'BEGIN { exit (m <= t) ? 0 : 1 }' ||
    { echo "display-mode-bench: the SIGTERM target is missed" >&2; exit 1; }
