// One tick of the saver: AnimateStep, which moves the corners and draws the polygon with its
// own GetDC, Polygon and ReleaseDC, on the saver's window; beside it the same polygons drawn
// with Polygon alone through a context held throughout. A tick must allocate no memory and
// create no GDI object: the benchmark counts both over all its ticks and fails otherwise. The
// target compares the two in turns within one loop (BM_TickOverPolygon).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "alloc_count.h"
#include "animation/polygon.h"
#include "bench_platform.h"
#include "gdi/objects.h"
#include "in_turns.h"
#include "saver_polygons.h"
#include "screens.h"
#include "shell/shell.h"

namespace tav::bench {
namespace {

// The corners start again from their first places after this many ticks, so that the tick
// and the Polygon benchmarks draw the same polygons however many iterations they run.
constexpr int kTicksPerCycle = 4096;

// The platform started headless with the saver's window made on it, for as long as it lives.
struct SaverWindow {
    BenchDirectory dir{200};
    BenchPlatform platform;
    bool ready;
    SaverWindow(int width, int height)
        : platform(dir, width, height, ""),
          ready(platform.started() && make_saver_window(width, height)) {}
};

void BM_Tick(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    SaverWindow saver(width, height);
    if (!saver.ready) return state.SkipWithError("the saver's window could not be made");
    // One tick first, so that the rasteriser's scratch storage has its size.
    place_saver_corners(width, height);
    AnimateStep();
    place_saver_corners(width, height);
    const uint64_t allocations_before = allocations();
    const uint64_t objects_before = gdi::created_object_count();
    int tick = 0;
    for (auto _ : state) {
        AnimateStep();
        if (++tick == kTicksPerCycle) {
            tick = 0;
            place_saver_corners(width, height);
        }
    }
    const uint64_t allocated = allocations() - allocations_before;
    const uint64_t created = gdi::created_object_count() - objects_before;
    state.counters["allocations"] = double(allocated);
    state.counters["gdi_objects"] = double(created);
    if (allocated != 0 || created != 0) {
        state.SkipWithError("a tick allocated memory or created a GDI object");
    }
}

void BM_TickPolygonAlone(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    SaverWindow saver(width, height);
    if (!saver.ready) return state.SkipWithError("the saver's window could not be made");
    const std::vector<SaverPolygon> ticks = saver_polygons(width, height, kTicksPerCycle, 1);
    const HDC dc = GetDC(hMainWindow);
    Polygon(dc, ticks[0].data(), kCorners);
    size_t i = 0;
    for (auto _ : state) {
        Polygon(dc, ticks[i].data(), kCorners);
        i = i + 1 < ticks.size() ? i + 1 : 0;
    }
    ReleaseDC(hMainWindow, dc);
}

// The tick against its Polygon alone, in turns of 64 ticks within one loop: in each turn, as
// in the saver, every polygon is drawn over the one of the tick before, which lies close by,
// so that both find as much of it in the cache.
void BM_TickOverPolygon(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    SaverWindow saver(width, height);
    if (!saver.ready) return state.SkipWithError("the saver's window could not be made");
    const std::vector<SaverPolygon> ticks = saver_polygons(width, height, kTicksPerCycle, 1);
    const HDC dc = GetDC(hMainWindow);
    run_in_turns(
        state, ticks.size(), 64, 0,
        [&](size_t i) {
            if (i == 0) place_saver_corners(width, height);
            AnimateStep();
        },
        [&](size_t i) { Polygon(dc, ticks[i].data(), kCorners); });
    ReleaseDC(hMainWindow, dc);
}

BENCHMARK(BM_Tick)->Apply(on_screens);
BENCHMARK(BM_TickPolygonAlone)->Apply(on_screens);
BENCHMARK(BM_TickOverPolygon)->Apply(on_screens);

}  // namespace
}  // namespace tav::bench
