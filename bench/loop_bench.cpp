// The whole saver in this process, on the headless display: WinMain with its message loop, the
// timer at speed 200, the wipes every thousand ticks. One benchmark runs a million ticks at
// 640x480 (a long soak must be cheap) and counts what the loop allocates and creates from its
// second tick to its last; another measures the start of a run up to its first wipe. The
// module's calls are watched through the trace's observer, which costs next to nothing.
//
// The loop's own cost is measured in turns within the run itself: every tick, the time from
// the drawing's GetDC to the next GetMessage (the tick's drawing, as AnimateStep does it) is
// told apart from the rest (taking the message, the timer, the clock, the present). The corners
// start from the tick benchmark's fixed seed, so that every run draws the same polygons.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "base/trace.h"
#include "bench_platform.h"
#include "gdi/objects.h"
#include "saver_polygons.h"
#include "screens.h"

namespace tav::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMillisecondsPerTick = 5;  // speed 200

// What the observer saw of one run.
struct Watch {
    int64_t ticks = 0;
    uint64_t allocations_at_first = 0, allocations_at_last = 0;
    uint64_t objects_at_first = 0, objects_at_last = 0;
    Clock::time_point first_tick, last_tick;
    Clock::time_point drawing_started;
    bool drawing = false;
    Clock::duration drawing_time{};  // of the drawings counted, from the second tick's on
    int64_t drawings = 0;
    int width = 0, height = 0;
    bool wipe_started = false, wiped = false;
    Clock::time_point first_wipe_done;
};

Watch g_watch;

// Counts from the start of the second tick: the first one may still size the rasteriser's
// scratch storage, once for the whole process.
void watch_ticks(const char* name) {
    Watch& w = g_watch;
    if (std::strcmp(name, "GetDC") == 0) {
        if (w.ticks == 0 && !w.drawing) place_saver_corners(w.width, w.height);
        w.drawing_started = Clock::now();
        w.drawing = true;
        return;
    }
    if (std::strcmp(name, "GetMessage") == 0) {
        if (w.drawing && w.ticks >= 2) {
            w.drawing_time += Clock::now() - w.drawing_started;
            ++w.drawings;
        }
        w.drawing = false;
        return;
    }
    if (std::strcmp(name, "Polygon") != 0) return;
    w.allocations_at_last = allocations();
    w.objects_at_last = gdi::created_object_count();
    w.last_tick = Clock::now();
    if (w.ticks++ == 1) {
        w.allocations_at_first = w.allocations_at_last;
        w.objects_at_first = w.objects_at_last;
        w.first_tick = w.last_tick;
    }
}

// The first wipe is done when the context that its Rectangle drew through is given back.
void watch_first_wipe(const char* name) {
    Watch& w = g_watch;
    if (w.wiped) return;
    if (std::strcmp(name, "Rectangle") == 0) w.wipe_started = true;
    if (w.wipe_started && std::strcmp(name, "ReleaseDC") == 0) {
        w.first_wipe_done = Clock::now();
        w.wiped = true;
    }
}

double seconds_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_SaverLoop(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const int64_t ticks = state.range(2);
    BenchDirectory dir(200);
    const std::string script = "wait " + std::to_string(ticks * kMillisecondsPerTick) + "\nkey a\n";
    for (auto _ : state) {
        BenchPlatform platform(dir, width, height, script);
        if (!platform.started()) return state.SkipWithError(platform.error().c_str());
        g_watch = Watch{};
        g_watch.width = width;
        g_watch.height = height;
        trace::observe(watch_ticks);
        const int status = platform.run_win_main("/s");
        trace::observe(nullptr);
        if (status != 0) return state.SkipWithError("the saver did not end with status 0");
    }
    const Watch& w = g_watch;
    const uint64_t allocated = w.allocations_at_last - w.allocations_at_first;
    const uint64_t created = w.objects_at_last - w.objects_at_first;
    state.counters["ticks"] = double(w.ticks);
    // From the second tick's Polygon to the last one's: ticks - 2 whole ticks.
    const double tick_us =
        w.ticks > 2 ? 1e6 * seconds_between(w.first_tick, w.last_tick) / double(w.ticks - 2) : 0;
    const double drawing_us =
        w.drawings > 0
            ? 1e6 * std::chrono::duration<double>(w.drawing_time).count() / double(w.drawings)
            : 0;
    state.counters["us_per_tick"] = tick_us;
    state.counters["drawing_us_per_tick"] = drawing_us;
    state.counters["ratio"] = drawing_us > 0 ? tick_us / drawing_us : 0;
    state.counters["allocations"] = double(allocated);
    state.counters["gdi_objects"] = double(created);
    if (w.ticks != ticks) return state.SkipWithError("the run did not make every tick");
    if (allocated != 0 || created != 0) {
        state.SkipWithError("the loop allocated memory or created a GDI object");
    }
}

// From the platform's start to the end of the first wipe, within this process.
void BM_StartToFirstWipe(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    BenchDirectory dir(200);
    for (auto _ : state) {
        g_watch = Watch{};
        trace::observe(watch_first_wipe);
        const Clock::time_point start = Clock::now();
        BenchPlatform platform(dir, width, height, "key a\n");
        if (!platform.started()) return state.SkipWithError(platform.error().c_str());
        const int status = platform.run_win_main("/s");
        trace::observe(nullptr);
        if (status != 0 || !g_watch.wiped) return state.SkipWithError("the saver did not wipe");
        state.SetIterationTime(seconds_between(start, g_watch.first_wipe_done));
    }
}

// The whole program as a user starts it: from spawning the process until it has exited, with
// a script that ends the saver as soon as it first waits for input, right after its first
// wipe. An upper bound of the start to the first wipe, process start-up and exit included.
void BM_ProcessStartToExit(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    BenchDirectory dir(200);
    const std::string script = dir.path() + "/quit.txt";
    std::ofstream(script) << "key a\n";
    const std::vector<std::string> args = {
        "--display=headless", "--windows-dir=" + dir.windows_dir(),
        "--screen=" + std::to_string(width) + "x" + std::to_string(height), "--script=" + script,
        "/s"};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int status = run_program(args);
        state.SetIterationTime(seconds_between(start, Clock::now()));
        if (status != 0) return state.SkipWithError("tavelo did not end with status 0");
    }
}

BENCHMARK(BM_SaverLoop)
    ->Unit(benchmark::kMillisecond)
    ->Args({640, 480, 1'000'000})
    ->Args({1920, 1080, 20'000})
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK(BM_StartToFirstWipe)
    ->Apply(on_screens)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK(BM_ProcessStartToExit)
    ->Apply(on_screens)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

}  // namespace
}  // namespace tav::bench
