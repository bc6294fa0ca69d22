#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs each one for a bounded time, all side by side:
#
#   fuzz/run.sh [SECONDS]        30 seconds each by default
#
# Each target starts from its seeds in fuzz/corpus/ and keeps what it finds in
# build-fuzz/corpus/, so the seeds in the repository stay as they are. A crash, a hang, a leak or
# a failed check is a finding: its input is kept in build-fuzz/findings/, the target's log in
# build-fuzz/logs/, and the script exits with 1.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
case "$seconds" in
    ''|*[!0-9]*) echo "usage: fuzz/run.sh [SECONDS]" >&2; exit 2 ;;
esac
build="$PWD/build-fuzz"
if ! command -v clang++-14 >/dev/null; then
    echo "fuzz: clang++-14 is missing (Debian: clang-14)" >&2
    exit 2
fi

# The "fuzz" workflow preset configures the root project with TAVELO_FUZZ and builds the
# targets.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset fuzz >/dev/null
# target:corpus; both profile targets read the same form of input. "program" is the whole
# program in-process, from a fuzzed profile, start time and script.
targets=(profile_text:profile profile_api:profile rc:rc script:script password:password
         program:program)

mkdir -p "$build/findings" "$build/logs"
pids=()
for entry in "${targets[@]}"; do
    name="${entry%%:*}" seeds="fuzz/corpus/${entry#*:}"
    mkdir -p "$build/corpus/$name"
    # Inputs are kept small, as the files and scripts they stand for are; one input may take a
    # few seconds at most, and a target a gigabyte of memory.
    "$build/fuzz_$name" "$build/corpus/$name" "$seeds" -max_total_time="$seconds" \
        -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name-" >"$build/logs/$name.log" 2>&1 &
    pids+=("$!")
done

status=0
for i in "${!targets[@]}"; do
    name="${targets[$i]%%:*}"
    if wait "${pids[$i]}"; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$name.log")"
        echo "fuzz: $name: ${seconds} s, ${runs:-?} inputs, no finding"
    else
        echo "fuzz: $name: FINDING, see $build/logs/$name.log and $build/findings/" >&2
        tail -n 30 "$build/logs/$name.log" >&2
        status=1
    fi
done
exit "$status"
