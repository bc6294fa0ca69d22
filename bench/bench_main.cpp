// The benchmark binary's main: checks the benchmarks' polygons against the polygon rules, runs
// the benchmarks, and then prints the figures that matter side by side with their ratios and
// targets. Exits with 1 when a target is missed, a benchmark failed (a tick that allocated or
// created a GDI object fails its benchmark) or the polygons broke the rules.
//
// Times are the minimum over the repetitions of each benchmark's mean: other work on the
// machine can only slow a repetition down, never speed it up. The targets take the median of
// ratios measured in turns within one loop (cairo against Polygon, Polygon against the
// bandwidth bound and the spans floor, the tick against its Polygon, the saver loop against
// its drawing), as other programs' memory traffic changes single figures by half or more.
//
// --under-load says that a parallel build runs beside this run (scripts/bench.sh --load): the
// lead over cairo is then held to the lower target that a loaded machine is given.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "polygon_check.h"

namespace {

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Figure {
    std::vector<double> us;                               // one mean a repetition, in microseconds
    std::map<std::string, std::vector<double>> counters;  // one value a repetition

    double best() const { return us.empty() ? -1 : *std::min_element(us.begin(), us.end()); }
    double counter(const std::string& name) const {
        auto it = counters.find(name);
        return it == counters.end() ? -1 : median(it->second);
    }
};

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string key = run.run_name.function_name + "/" + run.run_name.args;
            if (run.error_occurred) {
                errors_.push_back(key + ": " + run.error_message);
                continue;
            }
            if (run.run_type != Run::RT_Iteration) continue;
            Figure& f = figures_[key];
            const double per_second = benchmark::GetTimeUnitMultiplier(run.time_unit);
            f.us.push_back(run.GetAdjustedRealTime() / per_second * 1e6);
            for (const auto& [name, counter] : run.counters) {
                f.counters[name].push_back(counter.value);
            }
        }
        // A repeated benchmark shows its median only; the figures below take what they need.
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.error_occurred || run.repetitions <= 1 || run.aggregate_name == "median") {
                shown.push_back(run);
            }
        }
        if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
    }

    const Figure* find(const std::string& key) const {
        auto it = figures_.find(key);
        return it == figures_.end() || it->second.us.empty() ? nullptr : &it->second;
    }
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::map<std::string, Figure> figures_;
    std::vector<std::string> errors_;
};

const char* const kScreens[] = {"640/480", "1920/1080", "3840/2160"};

double best_us(const Collector& c, const std::string& name, const std::string& screen) {
    const Figure* f = c.find(name + "/" + screen);
    return f ? f->best() : -1;
}

void print_row(const Collector& c, const char* label, const char* name) {
    std::printf("  %-40s", label);
    for (const char* s : kScreens) {
        const double us = best_us(c, name, s);
        if (us < 0) std::printf("  %12s", "-");
        else std::printf("  %9.1f us", us);
    }
    std::printf("\n");
}

class Targets {
public:
    // A measured figure against its bound; a figure that was not measured is only noted.
    void check(const std::string& what, double value, const char* unit, bool at_most,
               double bound) {
        if (value < 0) {
            std::printf("  %-52s %10s\n", what.c_str(), "not run");
            return;
        }
        const bool met = at_most ? value <= bound : value >= bound;
        if (!met) ++missed_;
        std::printf("  %-52s %8.2f%-3s target %s %g%s  %s\n", what.c_str(), value, unit,
                    at_most ? "<=" : ">=", bound, unit, met ? "met" : "MISSED");
    }
    void fail(const std::string& what) {
        ++missed_;
        std::printf("  %s  FAILED\n", what.c_str());
    }
    int missed() const { return missed_; }

private:
    int missed_ = 0;
};

std::string at(const char* screen) {
    std::string s = screen;
    s[s.find('/')] = 'x';
    return " at " + s;
}

double counter(const Collector& c, const std::string& key, const char* name) {
    const Figure* f = c.find(key);
    return f ? f->counter(name) : -1;
}

// One line a screen for a benchmark timed in turns: both sides' times and their ratio.
void print_turns(const Collector& c, const char* name, const char* first, const char* second) {
    for (const char* s : kScreens) {
        const std::string key = std::string(name) + "/" + s;
        if (!c.find(key)) continue;
        std::printf("  %-8s %8.1f us, %-11s %8.1f us: %s / %s %5.2f%s\n", first,
                    counter(c, key, "first_us"), second, counter(c, key, "second_us"), first,
                    second, counter(c, key, "ratio"), at(s).c_str());
    }
}

void print_figures(const Collector& c) {
    std::printf("\nFigures (best repetition's mean)     %14s  %12s  %12s\n", "640x480", "1920x1080",
                "3840x2160");
    print_row(c, "Polygon, fill + 1 px outline (GDI)", "BM_Polygon");
    print_row(c, "  fill only", "BM_PolygonFillOnly");
    print_row(c, "  outline only", "BM_PolygonOutlineOnly");
    print_row(c, "cairo, even-odd fill + 1 px stroke", "BM_Cairo");
    print_row(c, "precomputed spans only (the floor)", "BM_Spans");
    print_row(c, "bandwidth bound of the filled bytes", "BM_Bandwidth");
    print_row(c, "  the same bytes rewritten in the cache", "BM_CachedRewrite");
    print_row(c, "Polygon after 10 ms idle", "BM_PolygonAfterIdle");
    print_row(c, "  bandwidth bound after 10 ms idle", "BM_BandwidthAfterIdle");
    print_row(c, "tick: AnimateStep", "BM_Tick");
    print_row(c, "the tick's Polygon alone", "BM_TickPolygonAlone");
    if (const Figure* f = c.find("BM_Polygon/1920/1080")) {
        std::printf("  the polygons fill %.0f%% of the screen; their bounding boxes cover %.0f%%\n",
                    100 * f->counter("filled"), 100 * f->counter("bbox"));
    }
    std::printf("\nMeasured in turns (median of the repetitions)\n");
    print_turns(c, "BM_CairoOverPolygon", "cairo", "Polygon");
    print_turns(c, "BM_PolygonOverBandwidth", "Polygon", "bound");
    print_turns(c, "BM_PolygonOverSpans", "Polygon", "spans");
    print_turns(c, "BM_TickOverPolygon", "tick", "its Polygon");
}

void check_polygon_targets(const Collector& c, Targets* t, bool under_load) {
    t->check(
        std::string("cairo / Polygon at 1920x1080, in turns") + (under_load ? ", under load" : ""),
        counter(c, "BM_CairoOverPolygon/1920/1080", "ratio"), "x", false, under_load ? 2.5 : 3.0);
    // Held to the spans floor, not to the bandwidth bound: filling the precomputed spans alone
    // takes 1.9x the bound at 1920x1080 and 2.2x at 3840x2160 on a 15-core machine with a
    // shared 32 MiB cache (the partial cache lines at every span's ends, one span start a row),
    // so no rasteriser could come within 1.5x of the bound there.
    for (const char* s : {"1920/1080", "3840/2160"}) {
        t->check("Polygon / its precomputed spans" + at(s) + ", in turns",
                 counter(c, std::string("BM_PolygonOverSpans/") + s, "ratio"), "x", true, 2.0);
    }
    for (const char* s : kScreens) {
        t->check("tick / its Polygon alone" + at(s) + ", in turns",
                 counter(c, std::string("BM_TickOverPolygon/") + s, "ratio"), "x", true, 1.1);
    }
    for (const char* s : kScreens) {
        const std::string key = std::string("BM_Tick/") + s;
        if (!c.find(key)) continue;
        t->check("allocations + GDI objects in all ticks" + at(s),
                 counter(c, key, "allocations") + counter(c, key, "gdi_objects"), "", true, 0);
    }
}

void check_loop_targets(const Collector& c, Targets* t) {
    if (const Figure* f = c.find("BM_SaverLoop/640/480/1000000")) {
        t->check("a million ticks at 640x480, whole saver loop", f->best() / 1e6, "s", true, 30);
        std::printf("  %-52s %8.2fus\n", "  per tick", f->counter("us_per_tick"));
        std::printf("  %-52s %8.2fus\n", "  of which the tick's drawing (GetDC..GetMessage)",
                    f->counter("drawing_us_per_tick"));
        t->check("  a tick of the loop / its drawing, in turns", f->counter("ratio"), "x", true,
                 1.15);
        t->check("  allocations + GDI objects in the loop's ticks",
                 f->counter("allocations") + f->counter("gdi_objects"), "", true, 0);
    }
    if (const Figure* f = c.find("BM_SaverLoop/1920/1080/20000")) {
        std::printf("  %-52s %8.2fus\n", "a tick of the saver loop at 1920x1080",
                    f->counter("us_per_tick"));
        t->check("  allocations + GDI objects in the loop's ticks",
                 f->counter("allocations") + f->counter("gdi_objects"), "", true, 0);
    }
    for (const char* s : kScreens) {
        t->check("start to the first wipe" + at(s), best_us(c, "BM_StartToFirstWipe", s) / 1e3,
                 "ms", true, 20);
    }
    for (const char* s : kScreens) {
        const double ms = best_us(c, "BM_ProcessStartToExit", s) / 1e3;
        if (ms < 0) continue;
        std::printf("  %-52s %8.2fms\n", ("  whole process, spawn to exit" + at(s)).c_str(), ms);
    }
}

// The whole program, spawn to exit, against cairo drawing the same polygons and wipes.
void check_process_targets(const Collector& c, Targets* t) {
    const Figure* f = c.find("BM_ProcessOverCairo/1920/1080/20500");
    if (!f) return;
    std::printf("  %-52s %8.0fms\n", "20,500 ticks at 1920x1080, whole process (CPU)",
                f->counter("first_us") / 1e3);
    std::printf("  %-52s %8.0fms\n", "  cairo, the same polygons and wipes (CPU)",
                f->counter("second_us") / 1e3);
    t->check("  whole process / cairo, in turns", f->counter("ratio"), "x", true, 0.25);
}

void check_queue_targets(const Collector& c, Targets* t) {
    if (const Figure* f = c.find("BM_DiscardQueuedMessages/1000000")) {
        t->check("a million queued messages discarded", f->best() / 1e3, "ms", true, 1000);
        std::printf("  %-52s %8.2fns\n", "  per message", f->counter("ns_per_message"));
    }
    if (const Figure* f = c.find("BM_SaverEndsOnATypedLine/100000")) {
        t->check("the saver on a typed line of 100,000 characters", f->best() / 1e3, "ms", true,
                 1000);
    }
}

void print_summary(const Collector& c, Targets* t, bool under_load) {
    print_figures(c);
    std::printf("\nTargets\n");
    check_polygon_targets(c, t, under_load);
    check_loop_targets(c, t);
    check_process_targets(c, t);
    check_queue_targets(c, t);
    for (const std::string& e : c.errors()) t->fail(e);
}

// Takes this binary's own option out of the arguments; true when it was there.
bool take_flag(int* argc, char** argv, const char* flag) {
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], flag) != 0) continue;
        std::copy(argv + i + 1, argv + *argc + 1, argv + i);
        --*argc;
        return true;
    }
    return false;
}

// Whether the benchmarks are only to be listed, not run.
bool listing_only(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_list_tests", 0) == 0 && a.find("=false") == std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool skip_check = take_flag(&argc, argv, "--skip-rules-check");
    const bool under_load = take_flag(&argc, argv, "--under-load");
    const bool listing = listing_only(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (listing) {
        benchmark::RunSpecifiedBenchmarks();
        return 0;
    }

    Targets targets;
    if (!skip_check) {
        std::string report;
        if (!tav::bench::check_benchmark_polygons(&report)) {
            std::printf("The benchmarks' polygons break the polygon rules:\n%s", report.c_str());
            return 1;
        }
        std::printf("The benchmarks' polygons follow the polygon rules, pixel by pixel.\n");
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    print_summary(collector, &targets, under_load);
    std::printf("\n%s\n", targets.missed() == 0 ? "Every target met." : "Some targets MISSED.");
    return targets.missed() == 0 ? 0 : 1;
}
