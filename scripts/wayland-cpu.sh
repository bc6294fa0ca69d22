#!/usr/bin/env bash
# Measures the saver on a Wayland compositor by its two paths, in turns: on the Wayland display
# itself (--display=wayland) and through XWayland (--display=sdl): the CPU time per second of
# running that the saver, the compositor and (for the second) XWayland take.
#
#   scripts/wayland-cpu.sh [BUILD_DIR]      default: build-bench (a Release build made first)
#
# Environment: SCREEN (default 1920x1080), SPEED (default 100), SECONDS_TO_MEASURE (default 10),
# ROUNDS (default 2: how many times the two paths take turns), START_TIME (default 1700000000:
# in round N both paths start at START_TIME + N and draw the same polygons). The compositor is
# a headless sway drawing in software, with XWayland; sway refuses root, so run as root it and
# the saver run as the unprivileged "nobody". CPU comes from /proc/PID/stat over the measured
# seconds, after two seconds of warm-up. At the end, round by round and their median, the
# display side's CPU natively (sway's) over that through XWayland (sway's and Xwayland's), and
# the same with the saver's own CPU. Needs sway and Xwayland.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build-bench}"
screen="${SCREEN:-1920x1080}"
speed="${SPEED:-100}"
seconds="${SECONDS_TO_MEASURE:-10}"
rounds="${ROUNDS:-2}"
first_start_time="${START_TIME:-1700000000}"
hz="$(getconf CLK_TCK)"
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

if [ "$build" = build-bench ]; then
    cmake --preset bench >/dev/null
    cmake --build --preset bench -j"$jobs" --target tavelo > build-bench/build.log 2>&1 ||
        { cat build-bench/build.log >&2; exit 2; }
fi
binary="$(realpath "$build/launcher/tavelo")"
[ -x "$binary" ] || { echo "wayland-cpu: no $binary; build first" >&2; exit 2; }

as_user=()
if [ "$(id -u)" -eq 0 ]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --); fi

work="$(mktemp -d)"
chmod 711 "$work"
mkdir -p "$work/runtime" "$work/windows" "$work/tavelo-runtime"
chmod 700 "$work/runtime" "$work/tavelo-runtime"
[ ${#as_user[@]} -gt 0 ] && chown 65534:65534 "$work/runtime" "$work/windows" "$work/tavelo-runtime"
cat > "$work/config" <<EOF
xwayland enable
output HEADLESS-1 resolution $screen position 0 0
exec sh -c 'printf "%s\n%s\n" "\$WAYLAND_DISPLAY" "\$DISPLAY" > $work/runtime/sockets'
EOF
chmod 644 "$work/config"
compositor=""
client=""
trap '[ -n "$client" ] && kill "$client" 2>/dev/null; [ -n "$compositor" ] && kill "$compositor" 2>/dev/null; rm -rf "$work"' EXIT

env -i PATH="$PATH" XDG_RUNTIME_DIR="$work/runtime" HOME="$work" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" sway -c "$work/config" \
    > "$work/sway.log" 2>&1 &
compositor=$!
for _ in $(seq 200); do [ -s "$work/runtime/sockets" ] && break; sleep 0.05; done
[ -s "$work/runtime/sockets" ] || { cat "$work/sway.log" >&2; echo "wayland-cpu: sway did not start" >&2; exit 2; }
{ read -r wayland_display; read -r x_display; } < "$work/runtime/sockets"

cpu_ticks() { if [ -n "$1" ] && [ -r "/proc/$1/stat" ]; then awk '{print $14 + $15}' "/proc/$1/stat"; else echo 0; fi; }
# XWayland is started by the compositor when the first X client connects; it is found by its
# display, which is this compositor's alone.
xwayland_pid() { pgrep -f "^Xwayland $x_display " | head -1 || true; }

# Starts the saver by one path; sets $client.
start_saver() {  # display wayland(0|1)
    local env=(PATH="$PATH" XDG_RUNTIME_DIR="$work/runtime" HOME="$work" DISPLAY="$x_display"
               TAVELO_RUNTIME_DIR="$work/tavelo-runtime")
    [ "$2" = 1 ] && env+=(WAYLAND_DISPLAY="$wayland_display")
    env -i "${env[@]}" "${as_user[@]}" "$binary" --display="$1" --windows-dir="$work/windows" \
        --speed "$speed" --time="$start_time" /s > "$work/saver.log" 2>&1 &
    client=$!
}

stop_saver() {
    kill -TERM "$client" 2>/dev/null || true
    wait "$client" 2>/dev/null || true
    client=""
}

# Prints "saver% compositor% xwayland%" over the measured seconds.
measure() {
    sleep 2
    local x c0 s0 x0 t0 c1 s1 x1 t1
    x="$(xwayland_pid)"
    c0="$(cpu_ticks "$client")"; s0="$(cpu_ticks "$compositor")"; x0="$(cpu_ticks "$x")"
    t0="$(date +%s.%N)"
    sleep "$seconds"
    c1="$(cpu_ticks "$client")"; s1="$(cpu_ticks "$compositor")"; x1="$(cpu_ticks "$x")"
    t1="$(date +%s.%N)"
    awk -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" \
        -v hz="$hz" 'BEGIN { d = hz * (t1 - t0); printf "%.1f %.1f %.1f\n", 100 * c / d,
        100 * s / d, 100 * x / d }'
}

# shellcheck source=scripts/median.sh
. "scripts/median.sh"

compositor_ratios=()
whole_ratios=()
for round in $(seq "$rounds"); do
    start_time=$((first_start_time + round))  # both paths draw this round's polygons
    for path in wayland sdl; do
        load="$(cut -d' ' -f1 /proc/loadavg)"
        if [ "$path" = wayland ]; then start_saver wayland 1; else start_saver sdl 0; fi
        read -r c s x < <(measure)
        stop_saver
        awk -v p="$path" -v c="$c" -v s="$s" -v x="$x" -v screen="$screen" -v speed="$speed" \
            -v load="$load" 'BEGIN { printf "%-8s speed %d on %s: saver %5.1f%% + sway %5.1f%%" \
            " + Xwayland %5.1f%% = %5.1f%% of a core (load average %s)\n",
            (p == "wayland" ? "native" : "xwayland"), speed, screen, c, s, x, c + s + x, load }'
        if [ "$path" = wayland ]; then
            native_compositor="$s"
            native_whole="$(awk -v c="$c" -v s="$s" 'BEGIN { print c + s }')"
        else
            compositor_ratios+=("$(awk -v n="$native_compositor" -v s="$s" -v x="$x" \
                'BEGIN { printf "%.2f", (s + x > 0) ? n / (s + x) : 0 }')")
            whole_ratios+=("$(awk -v n="$native_whole" -v c="$c" -v s="$s" -v x="$x" \
                'BEGIN { printf "%.2f", (c + s + x > 0) ? n / (c + s + x) : 0 }')")
        fi
    done
done
echo "native / XWayland at speed $speed on $screen, the display side (sway; sway and Xwayland):" \
     "${compositor_ratios[*]}; median $(median "${compositor_ratios[@]}")"
echo "native / XWayland, with the saver's own CPU: ${whole_ratios[*]};" \
     "median $(median "${whole_ratios[@]}")"
