#!/usr/bin/env bash
# Builds Tavelo and runs it. Arguments go to tavelo (default: the saver, "/s").
# Without a display (no DISPLAY, no WAYLAND_DISPLAY) it asks for the headless display: the saver
# for five seconds (or the setup dialog), then a picture of the screen, tavelo-screen.png.
# Its build tree is build-run/ (the "run" preset), apart from the tests' build/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --run
cmake --preset run >/dev/null
cmake --build --preset run -j"$(nproc)" >/dev/null
if [ $# -eq 0 ]; then set -- /s; fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then exec build-run/launcher/tavelo "$@"; fi

# The module's rule: "s" first, or second behind "/" or "-", runs the saver.
wait_ms=100 shown="showed the setup dialog"
for arg in "$@"; do
    case "$arg" in [sS]*|[/-][sS]*) wait_ms=5000 shown="ran the saver for 5 s" ;; esac
done
picture="$PWD/tavelo-screen.png"
printf 'wait %s\nsnapshot %s\nkey Escape\n' "$wait_ms" "$picture" |
    build-run/launcher/tavelo --display=headless --script=- "$@"
echo "run.sh: no display; $shown headless and wrote $picture" >&2
