#!/usr/bin/env bash
# Makes the README's pictures with the headless display: docs/pictures/*.png; then the picture
# of the page in headless Chromium, docs/pictures/web-*.png (scripts/web.sh builds the page).
set -euo pipefail
cd "$(dirname "$0")/.."
# Everything the pictures need, the page's too, checked once (TAVELO_SET_UP: scripts/setup.sh).
scripts/setup.sh --web-tests
export TAVELO_SET_UP=1
# The program from the "run" preset's tree (build-run/), or from TAVELO_BUILD_DIR.
cmake --preset run -B "${TAVELO_BUILD_DIR:-build-run}" >/dev/null
cmake --build "${TAVELO_BUILD_DIR:-build-run}" -j"$(nproc)" --target tavelo >/dev/null
out="$PWD/docs/pictures"
scripts="$PWD/docs/scripts"
build="$(cd "${TAVELO_BUILD_DIR:-build-run}" && pwd)"
tavelo="$build/launcher/tavelo"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() {  # run NAME SCRIPT ARGS...: one sandboxed run whose snapshots land in docs/pictures
    local name="$1" script="$2"
    shift 2
    mkdir -p "$work/$name"
    (cd "$out" && TAVELO_RUNTIME_DIR="$work/$name" "$tavelo" \
        --display=headless --windows-dir="$work/$name" --time=1000000000 \
        --script="$scripts/$script" -- "$@") || true
}
run saver saver.txt /s
# The setup run stores protection and a password; the prompt run then finds them.
run protected setup.txt
run protected prompt.txt /s
scripts/web.sh >/dev/null
tests/web/install.sh
node tests/web/page_picture.mjs "$out/web-page.png" "$out/web-menu.png"
ls -1 "$out"
