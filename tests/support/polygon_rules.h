// The rules that a drawn polygon must follow, stated independently of the rasteriser: a pixel
// belongs to the interior when its centre lies inside under the fill mode (crossing count with
// exact integer cross products; a centre exactly on an edge may go either way), every pen pixel
// lies within half a pixel of an edge, and every edge is covered along its whole major axis.
// The pixel tests and the benchmarks' check of their own polygons both judge by these rules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "winapi.h"

namespace tav::testing {

struct RuleVertex {
    int64_t x, y;
};

enum class Where { Inside, Outside, Boundary };

// The polygon's corners in screen pixels: its points moved by the context's origin.
std::vector<RuleVertex> rule_vertices(const POINT* pts, int n, int origin_x = 0, int origin_y = 0);

// Where the centre of pixel (px, py) lies; `mode` is ALTERNATE or WINDING.
Where classify(const std::vector<RuleVertex>& v, int px, int py, int mode);

// True when (x, y) lies within half a pixel of an edge of the outline.
bool near_outline(const std::vector<RuleVertex>& v, int x, int y);

// A picture of one polygon drawn over a screen of `untouched` pixels, to be judged.
struct PolygonPicture {
    int width = 0, height = 0;
    std::function<uint32_t(int x, int y)> at;
    std::function<bool(int x, int y)> visible;  // inside the clip list (null: the whole screen)
    uint32_t pen = 0, brush = 0, untouched = 0;
    bool pen_drawn = true, brush_drawn = true;
    int mode = ALTERNATE;
};

// Every pixel against the rules, then every edge for gaps. Returns how many faults were found
// and describes the first few in `report`. Rows are judged on several threads at once.
int count_rule_faults(const std::vector<RuleVertex>& v, const PolygonPicture& picture,
                      std::string* report);

}  // namespace tav::testing
