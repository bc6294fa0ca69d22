// One polygon of the saver, filled and outlined, four ways: through GDI's Polygon as the saver
// draws it; through cairo (non-antialiased, even-odd fill and a 1-pixel stroke) into an image
// of the same size; filling only the polygon's precomputed spans (the practical floor); and
// filling as many pixels in one run (the memory-bandwidth bound). All four draw the same cycle
// of the saver's polygons. The comparisons that the targets rest on are timed in turns within
// one loop (run_in_turns), each side writing into memory of its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "cairo_screen.h"
#include "gdi/fill.h"
#include "gdi/framebuffer.h"
#include "gdi/for_user.h"
#include "gdi/pixel_memory.h"
#include "gdi/polyfill.h"
#include "in_turns.h"
#include "saver_polygons.h"
#include "screens.h"
#include "winapi.h"

namespace tav::bench {
namespace {

struct Span {
    int32_t y, x0, x1;
};

// The interior's spans by the fill rule, pixel centres against the edges' crossings; the
// floor benchmarks need only the right amount of pixels in the right places.
std::vector<Span> polygon_spans(const SaverPolygon& p, int width, int height) {
    std::vector<Span> spans;
    std::vector<double> xs;
    for (int y = 0; y < height; ++y) {
        const double cy = y + 0.5;
        xs.clear();
        for (int i = 0; i < kCorners; ++i) {
            const POINT& a = p[i];
            const POINT& b = p[(i + 1) % kCorners];
            if ((a.y < cy) == (b.y < cy)) continue;
            xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            const int x0 = std::clamp(static_cast<int>(std::ceil(xs[k] - 0.5)), 0, width);
            const int x1 = std::clamp(static_cast<int>(std::ceil(xs[k + 1] - 0.5)), 0, width);
            if (x0 < x1) spans.push_back({y, x0, x1});
        }
    }
    return spans;
}

void use_screen(int width, int height) {
    gdi::reset();
    gdi::screen().resize(width, height);
}

const std::vector<SaverPolygon>& cycle_for(int width, int height) {
    static std::vector<SaverPolygon> cycle;
    static int w = 0, h = 0;
    if (w != width || h != height) {
        cycle = polygon_cycle(width, height);
        w = width;
        h = height;
    }
    return cycle;
}

// The share of the screen that the polygons fill and that their bounding boxes cover.
void count_coverage(benchmark::State& state, int width, int height) {
    double filled = 0, boxed = 0;
    const auto& cycle = cycle_for(width, height);
    for (const SaverPolygon& p : cycle) {
        for (const Span& s : polygon_spans(p, width, height)) filled += s.x1 - s.x0;
        auto [x0, x1] =
            std::minmax_element(p.begin(), p.end(), [](POINT a, POINT b) { return a.x < b.x; });
        auto [y0, y1] =
            std::minmax_element(p.begin(), p.end(), [](POINT a, POINT b) { return a.y < b.y; });
        boxed += double(x1->x - x0->x + 1) * double(y1->y - y0->y + 1);
    }
    const double screen = double(width) * height * double(cycle.size());
    state.counters["filled"] = filled / screen;
    state.counters["bbox"] = boxed / screen;
}

void BM_Polygon(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    use_screen(width, height);
    const auto& cycle = cycle_for(width, height);
    const HDC dc = GetDC(0);
    size_t i = 0;
    for (auto _ : state) {
        Polygon(dc, cycle[i].data(), kCorners);
        i = i + 1 < cycle.size() ? i + 1 : 0;
        benchmark::ClobberMemory();
    }
    ReleaseDC(0, dc);
    count_coverage(state, width, height);
}

// The two halves of Polygon, for finding where its time goes.
template <int kPen, int kBrush>
void BM_PolygonPart(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    use_screen(width, height);
    const auto& cycle = cycle_for(width, height);
    const HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(kPen));
    SelectObject(dc, GetStockObject(kBrush));
    size_t i = 0;
    for (auto _ : state) {
        Polygon(dc, cycle[i].data(), kCorners);
        i = i + 1 < cycle.size() ? i + 1 : 0;
        benchmark::ClobberMemory();
    }
    ReleaseDC(0, dc);
}

// Each polygon's spans, for filling them without finding them, into the screen, with the stores
// that the rasteriser uses for a polygon of that reach.
class SpanScreen {
public:
    SpanScreen(const std::vector<SaverPolygon>& cycle, int width, int height)
        : stream_(gdi::streams_polygon(int64_t(width) * height * 4)) {
        for (const SaverPolygon& p : cycle) spans_.push_back(polygon_spans(p, width, height));
    }
    void fill(size_t polygon, uint32_t colour) {
        gdi::Framebuffer& fb = gdi::screen();
        for (const Span& s : spans_[polygon]) {
            const size_t n = static_cast<size_t>(s.x1 - s.x0);
            if (stream_) gdi::stream_pixels(fb.row(s.y) + s.x0, n, colour);
            else gdi::fill_pixels(fb.row(s.y) + s.x0, n, colour);
        }
        if (stream_) gdi::stream_fence();
        benchmark::ClobberMemory();
    }

private:
    bool stream_;
    std::vector<std::vector<Span>> spans_;
};

void BM_Cairo(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    const auto& cycle = cycle_for(width, height);
    CairoScreen cairo(width, height);
    size_t i = 0;
    for (auto _ : state) {
        cairo.draw(cycle[i]);
        i = i + 1 < cycle.size() ? i + 1 : 0;
    }
}

void BM_Spans(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    use_screen(width, height);
    SpanScreen spans(cycle_for(width, height), width, height);
    size_t i = 0;
    uint32_t colour = 0xFFFFFF;
    for (auto _ : state) {
        spans.fill(i, colour);
        i = i + 1 < cycle_for(width, height).size() ? i + 1 : 0;
        colour ^= 0xFFFFFF;
    }
}

// The number of pixels that each polygon of the cycle fills.
std::vector<size_t> filled_pixels(int width, int height) {
    std::vector<size_t> filled;
    for (const SaverPolygon& p : cycle_for(width, height)) {
        size_t n = 0;
        for (const Span& s : polygon_spans(p, width, height)) n += static_cast<size_t>(s.x1 - s.x0);
        filled.push_back(n);
    }
    return filled;
}

// As many pixels as a polygon fills, written in one run into memory of the screen's size: the
// time that the polygon's bytes take to reach memory, with nothing else to do. Each run starts
// where the one before ended, so that they move through the whole buffer as the polygons move
// over the screen, and find as little of it in the cache; and each is written the way the
// rasteriser writes a polygon of that reach (streamed past the cache on a large screen).
class BandwidthRuns {
public:
    BandwidthRuns(int width, int height)
        : total_(size_t(width) * size_t(height)),
          stream_(gdi::streams_polygon(int64_t(width) * height * 4)),
          filled_(filled_pixels(width, height)) {
        memory_.assign_zeroed(total_);
    }
    void fill(size_t polygon, uint32_t colour) {
        const size_t n = filled_[polygon];
        const size_t first = std::min(n, total_ - at_);
        write(memory_.data() + at_, first, colour);
        write(memory_.data(), n - first, colour);
        if (stream_) gdi::stream_fence();
        at_ = (at_ + n) % total_;
        benchmark::ClobberMemory();
    }

private:
    void write(uint32_t* p, size_t n, uint32_t colour) const {
        if (stream_) gdi::stream_pixels(p, n, colour);
        else gdi::fill_pixels(p, n, colour);
    }

    size_t total_;
    bool stream_;
    std::vector<size_t> filled_;
    gdi::PixelMemory memory_;
    size_t at_ = 0;
};

void BM_Bandwidth(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    BandwidthRuns runs(width, height);
    const size_t polygons = cycle_for(width, height).size();
    size_t i = 0;
    uint32_t colour = 0xFFFFFF;
    for (auto _ : state) {
        runs.fill(i, colour);
        i = i + 1 < polygons ? i + 1 : 0;
        colour ^= 0xFFFFFF;
    }
}

// The same bytes written again and again from the start of the screen, where they stay in the
// cache: not a bound of anything the saver does, only for comparison with earlier figures.
void BM_CachedRewrite(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    use_screen(width, height);
    const std::vector<size_t> filled = filled_pixels(width, height);
    uint32_t* pixels = gdi::screen().row(0);
    size_t i = 0;
    uint32_t colour = 0xFFFFFF;
    for (auto _ : state) {
        gdi::fill_pixels(pixels, filled[i], colour);
        i = i + 1 < filled.size() ? i + 1 : 0;
        colour ^= 0xFFFFFF;
        benchmark::ClobberMemory();
    }
}

void draw_polygon(HDC dc, const SaverPolygon& p) {
    Polygon(dc, p.data(), kCorners);
    benchmark::ClobberMemory();
}

// Polygon over the bandwidth bound of its filled bytes, in turns.
void BM_PolygonOverBandwidth(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    use_screen(width, height);
    const auto& cycle = cycle_for(width, height);
    BandwidthRuns runs(width, height);
    const HDC dc = GetDC(0);
    run_in_turns(
        state, cycle.size(), 1, 0, [&](size_t i) { draw_polygon(dc, cycle[i]); },
        [&](size_t i) { runs.fill(i, 0x808080); });
    ReleaseDC(0, dc);
}

// cairo over Polygon, in turns: how many times longer cairo takes for the same polygon.
void BM_CairoOverPolygon(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    use_screen(width, height);
    const auto& cycle = cycle_for(width, height);
    CairoScreen cairo(width, height);
    const HDC dc = GetDC(0);
    run_in_turns(
        state, cycle.size(), 1, 0, [&](size_t i) { cairo.draw(cycle[i]); },
        [&](size_t i) { draw_polygon(dc, cycle[i]); });
    ReleaseDC(0, dc);
}

// GDI's Polygon over filling the same polygons' precomputed spans. Each fills the polygon half
// the cycle away from the other's, so that neither finds the other's pixels in the cache.
void BM_PolygonOverSpans(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    use_screen(width, height);
    const auto& cycle = cycle_for(width, height);
    SpanScreen spans(cycle, width, height);
    const HDC dc = GetDC(0);
    run_in_turns(
        state, cycle.size(), 1, cycle.size() / 2, [&](size_t i) { draw_polygon(dc, cycle[i]); },
        [&](size_t i) { spans.fill(i, 0x808080); });
    ReleaseDC(0, dc);
}

// A tick on a real screen comes after 10 ms of sleep, and on the machines we measure on a
// sleeping core loses much of its cache: these time Polygon, and the bandwidth bound for
// comparison, each after 10 ms idle, as the saver meets them.
constexpr auto kIdle = std::chrono::milliseconds(10);

template <class Draw>
void after_idle(benchmark::State& state, Draw&& draw) {
    size_t i = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(kIdle);
        const auto t0 = std::chrono::steady_clock::now();
        draw(i++);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void BM_PolygonAfterIdle(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    use_screen(width, height);
    const auto& cycle = cycle_for(width, height);
    const HDC dc = GetDC(0);
    after_idle(state, [&](size_t i) { draw_polygon(dc, cycle[i % cycle.size()]); });
    ReleaseDC(0, dc);
}

void BM_BandwidthAfterIdle(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    BandwidthRuns runs(width, height);
    const size_t polygons = cycle_for(width, height).size();
    after_idle(state, [&](size_t i) { runs.fill(i % polygons, 0xFFFFFF); });
}

BENCHMARK(BM_Polygon)->Apply(on_screens);
BENCHMARK(BM_PolygonAfterIdle)->Apply(on_screens)->UseManualTime()->Iterations(40);
BENCHMARK(BM_BandwidthAfterIdle)->Apply(on_screens)->UseManualTime()->Iterations(40);
BENCHMARK(BM_Cairo)->Apply(on_screens);
BENCHMARK(BM_Spans)->Apply(on_screens);
BENCHMARK(BM_Bandwidth)->Apply(on_screens);
BENCHMARK(BM_CachedRewrite)->Apply(on_screens);
BENCHMARK(BM_PolygonPart<NULL_PEN, WHITE_BRUSH>)->Name("BM_PolygonFillOnly")->Apply(on_screens);
BENCHMARK(BM_PolygonPart<BLACK_PEN, NULL_BRUSH>)->Name("BM_PolygonOutlineOnly")->Apply(on_screens);
BENCHMARK(BM_PolygonOverSpans)->Apply(on_screens);
BENCHMARK(BM_PolygonOverBandwidth)->Apply(on_screens);
BENCHMARK(BM_CairoOverPolygon)->Apply(on_screens);

}  // namespace
}  // namespace tav::bench
