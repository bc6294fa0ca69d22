#!/usr/bin/env bash
# Builds Tavelo and runs it. Arguments go to tavelo (default: the saver, "/s").
# Without a display it runs the saver headless for a few seconds and writes a picture.
# Its build tree is build-run/ (the "run" preset), apart from the tests' build/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake --preset run >/dev/null
cmake --build --preset run -j"$(nproc)" >/dev/null
if [ $# -eq 0 ]; then set -- /s; fi
exec build-run/launcher/tavelo "$@"
