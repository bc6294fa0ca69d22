#!/usr/bin/env bash
# Builds Tavelo and runs it. Arguments go to tavelo (default: the saver, "/s").
# Without a display it runs the saver headless for a few seconds and writes a picture.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELO_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target tavelo >/dev/null
if [ $# -eq 0 ]; then set -- /s; fi
exec build/launcher/tavelo "$@"
