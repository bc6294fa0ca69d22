#!/usr/bin/env bash
# Builds the benchmarks in a Release build of their own (build-bench/) and runs them: the
# polygon against cairo, against filling its precomputed spans and against the memory-bandwidth
# bound of its filled bytes, one tick of the saver, a million ticks of the whole saver loop and
# the start up to the first wipe. Prints the figures, their ratios and the targets, and exits
# non-zero when a target is missed, a tick allocated memory or created a GDI object, or the
# benchmarks' polygons break the polygon rules.
#
#   scripts/bench.sh [--load] [BENCHMARK OPTION]...
#
# --load measures the lead over cairo twice, in turns as always: on the machine as it is, and
# again while a parallel build of the project (a build tree of its own, build-load/, built from
# clean over and over with TAVELO_LOAD_JOBS jobs, default the processors up to 8) runs beside
# it; it prints both and holds each to its target.
#
# Other arguments go to the benchmark binary (Google Benchmark's options, e.g.
# --benchmark_filter=Polygon). TAVELO_BENCH_REPETITIONS sets the repetitions (default 5);
# TAVELO_BENCH_CPU pins the run to one processor. Every figure is printed with the machine's
# load average beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
load=0
if [ "${1:-}" = "--load" ]; then load=1; shift; fi
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8

scripts/setup.sh
cmake --preset bench >/dev/null
# The build's output goes to a log, shown when the build fails.
cmake --build --preset bench -j"$jobs" > build-bench/build.log 2>&1 ||
    { cat build-bench/build.log >&2; exit 2; }

run=(build-bench/bench/tavelo_bench)
if [ -n "${TAVELO_BENCH_CPU:-}" ]; then run=(taskset -c "$TAVELO_BENCH_CPU" "${run[@]}"); fi
run+=(--benchmark_repetitions="${TAVELO_BENCH_REPETITIONS:-5}"
      --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2)

load_average() { cut -d' ' -f1-3 /proc/loadavg; }

if [ "$load" -eq 0 ]; then
    echo "load average before: $(load_average)"
    status=0
    "${run[@]}" "$@" || status=$?
    echo "load average after: $(load_average)"
    exit "$status"
fi

# The load: the project built from clean, again and again, in a process group of its own.
cmake --preset bench-load >/dev/null
builder=""
stop_load() { [ -n "$builder" ] && kill -- "-$builder" 2>/dev/null; builder=""; }
trap stop_load EXIT
load_jobs="${TAVELO_LOAD_JOBS:-$jobs}"
lead=(--benchmark_filter='BM_CairoOverPolygon/1920/1080')
shown='/polygons .* the polygon rules/p; /^Measured in turns/,$p'

echo "== quiet: the machine as it is (load average $(load_average))"
quiet=0
"${run[@]}" "${lead[@]}" "$@" | sed -n "$shown" || quiet=$?
echo "load average after: $(load_average)"

setsid bash -c 'while :; do cmake --build build-load --target clean >/dev/null 2>&1
                cmake --build build-load -j"$1" >/dev/null 2>&1; done' _ "$load_jobs" &
builder=$!
sleep 20  # until the build is in full swing
echo
echo "== under load: a $load_jobs-job build of the project beside it (load average $(load_average))"
loaded=0
"${run[@]}" "${lead[@]}" --under-load "$@" | sed -n "$shown" || loaded=$?
echo "load average after: $(load_average)"
stop_load
[ "$quiet" -eq 0 ] && [ "$loaded" -eq 0 ]
