#include "polygon_check.h"

#include <sstream>
#include <vector>

#include "gdi/framebuffer.h"
#include "gdi/for_user.h"
#include "saver_polygons.h"
#include "support/polygon_rules.h"

namespace tav::bench {
namespace {

constexpr uint32_t kUntouched = 0x00FF00;  // neither the saver's white nor its black
constexpr int kTickSamples = 8;            // of the tick benchmark's polygons
constexpr int kTicksBetweenSamples = 512;

struct Screen {
    int width, height;
};
constexpr Screen kScreens[] = {{640, 480}, {1920, 1080}, {3840, 2160}};

// Draws one polygon with a fresh context's attributes, white brush and black pen, over a screen
// of the untouched colour; the number of faulty pixels and edges.
int faults_in(const SaverPolygon& p, const Screen& s, std::string* report) {
    gdi::Framebuffer& fb = gdi::screen();
    for (int y = 0; y < s.height; ++y) std::fill_n(fb.row(y), s.width, kUntouched);
    const HDC dc = GetDC(0);
    Polygon(dc, p.data(), kCorners);
    ReleaseDC(0, dc);

    testing::PolygonPicture picture;
    picture.width = s.width;
    picture.height = s.height;
    picture.at = [&fb](int x, int y) { return fb.at(x, y); };
    picture.pen = 0x000000;
    picture.brush = 0xFFFFFF;
    picture.untouched = kUntouched;
    picture.mode = ALTERNATE;
    return testing::count_rule_faults(testing::rule_vertices(p.data(), kCorners), picture, report);
}

}  // namespace

bool check_benchmark_polygons(std::string* report) {
    std::ostringstream out;
    int faulty = 0;
    for (const Screen& s : kScreens) {
        gdi::reset();
        gdi::screen().resize(s.width, s.height);
        std::vector<SaverPolygon> polygons = polygon_cycle(s.width, s.height);
        for (const SaverPolygon& p :
             saver_polygons(s.width, s.height, kTickSamples, kTicksBetweenSamples)) {
            polygons.push_back(p);
        }
        for (size_t i = 0; i < polygons.size(); ++i) {
            std::string faults;
            if (faults_in(polygons[i], s, &faults) == 0) continue;
            ++faulty;
            out << s.width << "x" << s.height << " polygon " << i << ":\n" << faults;
        }
    }
    gdi::reset();
    *report = out.str();
    return faulty == 0;
}

}  // namespace tav::bench
