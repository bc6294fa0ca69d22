# Sourced by the measurement scripts: a private Xvfb server for one run, and the CPU time of a
# process. start_xvfb WxH WORK_DIR NAME starts the server on a display number that it picks
# itself, sets $server to its pid and exports DISPLAY; NAME prefixes the error when it fails.

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3> "$2/display" > "$2/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 100); do [ -s "$2/display" ] && break; sleep 0.1; done
    [ -s "$2/display" ] || { echo "$3: Xvfb did not start" >&2; exit 2; }
    export DISPLAY=":$(cat "$2/display")"
}

# The user and system CPU time that a process has taken, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
