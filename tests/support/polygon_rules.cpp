/*
 * Checks a drawn polygon against geometry worked out here from its vertices. count_rule_faults
 * shares the rows among threads, which judge each pixel by its colour with classify and
 * near_outline; when a pen was drawn, it then walks the edges looking for gaps. All faults go to
 * one FaultLog. The threads read the same picture, so its pixel and visibility lookups must bear
 * being called at the same time.
 */
#include "support/polygon_rules.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

namespace tav::testing {
namespace {

constexpr int kReportedFaults = 8;

double distance_to_segment(double px, double py, const RuleVertex& a, const RuleVertex& b) {
    const double dx = double(b.x - a.x), dy = double(b.y - a.y);
    const double len2 = dx * dx + dy * dy;
    // t is the place along the segment nearest the point, clamped to its ends: for (0,0)-(4,0) and
    // the point (6,0) it goes from 1.5 to 1, giving distance 2. A segment of zero length is
    // treated as a point, which avoids dividing by zero.
    double t = len2 == 0 ? 0 : ((px - double(a.x)) * dx + (py - double(a.y)) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (double(a.x) + t * dx), py - (double(a.y) + t * dy));
}

bool visible(const PolygonPicture& p, int x, int y) {
    // The bounds come first, so the picture's own test is never asked about a pixel outside it.
    // Without such a test, every pixel inside counts as visible.
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return false;
    return !p.visible || p.visible(x, y);
}

// What is wrong with one pixel; empty when it follows the rules.
const char* pixel_fault(const std::vector<RuleVertex>& v, const PolygonPicture& p, int x, int y) {
    const uint32_t c = p.at(x, y);
    if (!visible(p, x, y)) return c == p.untouched ? nullptr : "written outside the clip list";
    if (p.pen_drawn && c == p.pen) return near_outline(v, x, y) ? nullptr : "pen off the outline";
    const Where w = classify(v, x, y, p.mode);
    // A centre exactly on the boundary may be filled or not: brush is a fault only outside, and an
    // untouched pixel only strictly inside.
    if (p.brush_drawn && c == p.brush) return w != Where::Outside ? nullptr : "brush outside";
    if (c == p.untouched) return !p.brush_drawn || w != Where::Inside ? nullptr : "inside unfilled";
    return "unexpected colour";
}

// Whether step m along an edge's major axis has a pen pixel within half a pixel of the edge,
// counting a step whose candidates are not all visible as covered.
bool step_covered(const PolygonPicture& p, const RuleVertex& a, const RuleVertex& b, bool x_major,
                  int64_t m) {
    const double dmaj = double(x_major ? b.x - a.x : b.y - a.y);
    const double dmin = double(x_major ? b.y - a.y : b.x - a.x);
    // The minor coordinate at which the edge passes step m; an edge of zero length stays at its
    // starting point.
    const double exact = double(x_major ? a.y : a.x) +
                         (dmaj == 0 ? 0 : (double(m) - double(x_major ? a.x : a.y)) * dmin / dmaj);
    bool all_visible = true;
    // Tries each whole coordinate within half a pixel. On the edge (0,0)-(4,2), step 1 lies at 0.5
    // and accepts 0 or 1, while step 2 lies at 1 and accepts 1 alone.
    for (int64_t n = int64_t(std::ceil(exact - 0.5)); n <= int64_t(std::floor(exact + 0.5)); ++n) {
        const int x = int(x_major ? m : n), y = int(x_major ? n : m);
        if (!visible(p, x, y)) {
            // A hidden candidate might have been the one that was drawn, so its absence proves no
            // gap.
            all_visible = false;
            continue;
        }
        if (p.at(x, y) == p.pen) return true;
    }
    return !all_visible;
}

class FaultLog {
public:
    // Every fault is counted, but only the first kReportedFaults are written out. fetch_add gives
    // each caller its own number, so later ones return without taking the lock.
    void add(const std::string& text) {
        const int n = count_.fetch_add(1);
        if (n >= kReportedFaults) return;
        std::lock_guard<std::mutex> lock(mutex_);
        report_ << text << '\n';
    }
    int count() const { return count_.load(); }
    // Takes no lock, so it may be called only when no thread is still adding.
    std::string report() const { return report_.str(); }

private:
    std::atomic<int> count_{0};
    std::mutex mutex_;
    std::ostringstream report_;
};

void check_rows(const std::vector<RuleVertex>& v, const PolygonPicture& p, int first, int step,
                FaultLog* log) {
    // Interleaved rows spread the work evenly: with four workers, worker 1 takes rows 1, 5, 9 and
    // so on.
    for (int y = first; y < p.height; y += step) {
        for (int x = 0; x < p.width; ++x) {
            if (const char* fault = pixel_fault(v, p, x, y)) {
                std::ostringstream text;
                text << "pixel (" << x << "," << y << ") = 0x" << std::hex << p.at(x, y) << ": "
                     << fault;
                log->add(text.str());
            }
        }
    }
}

void check_edges(const std::vector<RuleVertex>& v, const PolygonPicture& p, FaultLog* log) {
    for (size_t i = 0; i < v.size(); ++i) {
        const RuleVertex& a = v[i];
        const RuleVertex& b = v[(i + 1) % v.size()];
        // Steps along the longer axis, where the other coordinate changes by at most one per step,
        // so an unbroken line has a pixel at each step.
        const bool x_major = std::llabs(b.x - a.x) >= std::llabs(b.y - a.y);
        const int64_t from = x_major ? std::min(a.x, b.x) : std::min(a.y, b.y);
        const int64_t to = x_major ? std::max(a.x, b.x) : std::max(a.y, b.y);
        const int64_t limit = (x_major ? p.width : p.height) - 1;
        // Limited to the picture, so an edge that reaches far outside costs no extra steps.
        for (int64_t m = std::max<int64_t>(from, 0); m <= std::min(to, limit); ++m) {
            if (step_covered(p, a, b, x_major, m)) continue;
            std::ostringstream text;
            text << "edge " << i << " (" << a.x << "," << a.y << ")-(" << b.x << "," << b.y
                 << ") has a gap at major " << m;
            log->add(text.str());
            // One gap per edge is enough; a missing edge would otherwise fill the report.
            break;
        }
    }
}

}  // namespace

std::vector<RuleVertex> rule_vertices(const POINT* pts, int n, int origin_x, int origin_y) {
    std::vector<RuleVertex> v;
    for (int i = 0; i < n; ++i) {
        // Widened to 64 bits before adding, so coordinates near the int limits do not overflow.
        v.push_back({pts[i].x + int64_t{origin_x}, pts[i].y + int64_t{origin_y}});
    }
    return v;
}

// Doubled coordinates make the pixel centres integers.
Where classify(const std::vector<RuleVertex>& v, int px, int py, int mode) {
    // Pixel (3,2) has its centre at (3.5,2.5), which becomes (7,5); vertices become even, and all
    // the tests below are exact integer arithmetic.
    const int64_t cx = 2 * int64_t{px} + 1, cy = 2 * int64_t{py} + 1;
    int winding = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const RuleVertex& a0 = v[i];
        const RuleVertex& b0 = v[(i + 1) % v.size()];
        const int64_t ax = 2 * a0.x, ay = 2 * a0.y, bx = 2 * b0.x, by = 2 * b0.y;
        const int64_t cross = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
        // A zero cross product puts the centre on the edge's line, and the box test confirms that
        // it lies between the two ends.
        if (cross == 0 && cx >= std::min(ax, bx) && cx <= std::max(ax, bx) &&
            cy >= std::min(ay, by) && cy <= std::max(ay, by)) {
            return Where::Boundary;
        }
        // A ray from the centre towards +x crosses the edge; vertex rows are even, centres odd.
        if (ay < cy && by > cy && cross > 0) ++winding;
        if (ay > cy && by < cy && cross < 0) --winding;
    }
    // Every crossing changes the winding by one either way, so its lowest bit is also the parity
    // of the crossings. A winding of 2 is inside for WINDING and outside otherwise.
    const bool inside = mode == WINDING ? winding != 0 : (winding & 1) != 0;
    return inside ? Where::Inside : Where::Outside;
}

// Measures from the whole coordinate (x, y), not from the centre half a pixel further on that
// classify uses.
bool near_outline(const std::vector<RuleVertex>& v, int x, int y) {
    for (size_t i = 0; i < v.size(); ++i) {
        // The small allowance keeps rounding from rejecting a pixel exactly half a pixel away.
        if (distance_to_segment(x, y, v[i], v[(i + 1) % v.size()]) <= 0.5 + 1e-9) return true;
    }
    return false;
}

int count_rule_faults(const std::vector<RuleVertex>& v, const PolygonPicture& picture,
                      std::string* report) {
    FaultLog log;
    // hardware_concurrency may return 0 when the number is unknown, and at least one worker is
    // needed to check the rows.
    const int workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    std::vector<std::thread> threads;
    for (int k = 0; k < workers; ++k) {
        threads.emplace_back(check_rows, std::cref(v), std::cref(picture), k, workers, &log);
    }
    // The threads hold references to v, picture and log, so they must end before this function
    // returns and before the report is read.
    for (std::thread& t : threads) t.join();
    if (picture.pen_drawn) check_edges(v, picture, &log);
    if (report) *report = log.report();
    return log.count();
}

}  // namespace tav::testing
