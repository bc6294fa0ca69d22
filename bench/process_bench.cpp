// The whole program against cairo doing the same work: the saver started as a user starts it,
// on the headless display at speed 200 for a number of ticks (its wipes every thousand ticks
// included, and its start and exit), against cairo drawing the same polygons (the program is
// given a start time that seeds its corners as the benchmark's are), and as many wipes, into an
// image of the same size. Timed in turns, by the processor time
// each side takes (the child's user and system time, the benchmark thread's own), so that the
// rest of the machine's load weighs on both alike.
#include <benchmark/benchmark.h>

#include <time.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_platform.h"
#include "cairo_screen.h"
#include "saver_polygons.h"

namespace tav::bench {
namespace {

constexpr int kMillisecondsPerTick = 5;  // speed 200
constexpr int kTicksPerWipe = 1000;

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_ProcessOverCairo(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const int ticks = int(state.range(2));
    const std::vector<SaverPolygon> polygons = saver_polygons(width, height, ticks, 1);
    BenchDirectory dir(200);
    const std::string script = dir.path() + "/run.txt";
    std::ofstream(script) << "wait " << ticks * kMillisecondsPerTick << "\nkey a\n";
    const std::vector<std::string> args = {
        "--display=headless",
        "--windows-dir=" + dir.windows_dir(),
        "--screen=" + std::to_string(width) + "x" + std::to_string(height),
        "--script=" + script,
        "--time=" + std::to_string(saver_start_time()),
        "/s"};
    CairoScreen cairo(width, height);
    double process_time = 0, cairo_time = 0;
    for (auto _ : state) {
        double used = 0;
        if (run_program(args, &used) != 0) return state.SkipWithError("tavelo did not end with 0");
        process_time += used;
        const double t0 = thread_seconds();
        for (int i = 0; i < ticks; ++i) {
            if (i % kTicksPerWipe == 0) cairo.wipe();
            cairo.draw(polygons[static_cast<size_t>(i)]);
        }
        cairo_time += thread_seconds() - t0;
    }
    const double runs = double(state.iterations());
    state.counters["first_us"] = process_time / runs * 1e6;
    state.counters["second_us"] = cairo_time / runs * 1e6;
    state.counters["ratio"] = process_time / cairo_time;
}

BENCHMARK(BM_ProcessOverCairo)
    ->Args({1920, 1080, 20'500})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace tav::bench
