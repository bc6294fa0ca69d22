// Throwing pending input away, as the saver does after a close request: a loop of PeekMessage
// with PM_REMOVE over the mouse messages, then over the keyboard ones. One benchmark discards a
// million queued messages, the mouse half queued behind the keyboard half, so that a queue that
// searched from its front at every call would pass over half a million messages a call. The
// other runs the saver on a typed line of a hundred thousand characters, whose key presses
// reach the queue one at a time while the saver discards them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_platform.h"
#include "winapi.h"

namespace tav::bench {
namespace {

LRESULT CALLBACK QuietProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_quiet_window() {
    WNDCLASS wc{};
    wc.lpfnWndProc = QuietProc;
    wc.lpszClassName = "QueueBench";
    RegisterClass(&wc);
    return CreateWindow("QueueBench", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

int discard(HWND hwnd, UINT first, UINT last) {
    MSG msg;
    int removed = 0;
    while (PeekMessage(&msg, hwnd, first, last, PM_REMOVE)) ++removed;
    return removed;
}

void BM_DiscardQueuedMessages(benchmark::State& state) {
    const int count = int(state.range(0));
    BenchDirectory dir(100);
    BenchPlatform platform(dir, 64, 48, "");
    if (!platform.started()) return state.SkipWithError(platform.error().c_str());
    const HWND hwnd = make_quiet_window();
    if (!hwnd) return state.SkipWithError("no window");
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count / 2; ++i) PostMessage(hwnd, WM_KEYDOWN, 'A', 0);
        for (int i = 0; i < count / 2; ++i) PostMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(i, 1));
        state.ResumeTiming();
        const int removed =
            discard(hwnd, WM_MOUSEFIRST, WM_MOUSELAST) + discard(hwnd, WM_KEYFIRST, WM_KEYLAST);
        if (removed != count / 2 * 2) return state.SkipWithError("not every message was removed");
    }
    state.counters["ns_per_message"] =
        benchmark::Counter(double(count) * double(state.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SaverEndsOnATypedLine(benchmark::State& state) {
    const std::string script = "wait 100\ntype " + std::string(size_t(state.range(0)), 'a') + "\n";
    BenchDirectory dir(100);
    for (auto _ : state) {
        BenchPlatform platform(dir, 64, 48, script);
        if (!platform.started()) return state.SkipWithError(platform.error().c_str());
        if (platform.run_win_main("/s") != 0) {
            return state.SkipWithError("the saver did not end with status 0");
        }
    }
}

BENCHMARK(BM_DiscardQueuedMessages)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaverEndsOnATypedLine)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tav::bench
