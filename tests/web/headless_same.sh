#!/usr/bin/env bash
# The headless launcher built for node against the native one: the README's picture scripts,
# run by both with the same start time, must give the same traces, pictures and CONTROL.INI,
# byte for byte. Usage: tests/web/headless_same.sh NATIVE_TAVELO NODE_TAVELO_JS
set -euo pipefail
native="$(realpath "$1")"
web="$(realpath "$2")"
scripts="$(cd "$(dirname "$0")/../../docs/scripts" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run() {  # run KIND SCRIPT ARGS...: one run in the KIND folder, which keeps CONTROL.INI
    local kind="$1" script="$2"
    shift 2
    local dir="$work/$kind"
    mkdir -p "$dir"
    local program=("$native")
    [ "$kind" = web ] && program=(node --no-experimental-fetch "$web")
    (cd "$dir" && TAVELO_RUNTIME_DIR="$dir" "${program[@]}" --display=headless \
        --windows-dir="$dir" --time=1000000000 --trace="trace-$script" \
        --script="$scripts/$script" -- "$@") || {
        echo "headless_same: the $kind run of $script failed with status $?" >&2
        return 1
    }
}

passed=0
failed=0
for kind in native web; do
    run "$kind" saver.txt /s
    # The setup run stores protection and a password; the prompt run then finds them.
    run "$kind" setup.txt
    run "$kind" prompt.txt /s
done
for file in "$work"/native/*.png "$work"/native/trace-* "$work"/native/CONTROL.INI; do
    name="$(basename "$file")"
    if cmp -s "$file" "$work/web/$name"; then
        passed=$((passed + 1))
    else
        echo "headless_same: $name differs between the native and the node build" >&2
        failed=$((failed + 1))
    fi
done
echo "headless_same: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
