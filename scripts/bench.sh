#!/usr/bin/env bash
# Builds the benchmarks in a Release build of their own (build-bench/) and runs them: the
# polygon against cairo and against filling its precomputed spans, one tick of the saver, a
# million ticks of the whole saver loop and the start up to the first wipe. Prints the figures,
# their ratios and the targets, and exits non-zero when a target is missed, a tick allocated
# memory or created a GDI object, or the benchmarks' polygons break the polygon rules.
#
# Arguments go to the benchmark binary (Google Benchmark's options, e.g.
# --benchmark_filter=Polygon). TAVELO_BENCH_REPETITIONS sets the repetitions (default 5);
# TAVELO_BENCH_CPU pins the run to one processor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTAVELO_TESTS=OFF -DTAVELO_BENCH=ON >/dev/null
cmake --build build-bench -j"$(nproc)" --target tavelo_bench >/dev/null

run=(build-bench/bench/tavelo_bench)
if [ -n "${TAVELO_BENCH_CPU:-}" ]; then run=(taskset -c "$TAVELO_BENCH_CPU" "${run[@]}"); fi
exec "${run[@]}" --benchmark_repetitions="${TAVELO_BENCH_REPETITIONS:-5}" \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 "$@"
