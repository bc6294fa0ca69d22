#include "saver_polygons.h"

#include <algorithm>
#include <cstdlib>

#include "animation/polygon.h"
#include "shell/shell.h"

namespace tav::bench {

constexpr unsigned kSeed = 1994;

namespace {

void place_corners(int width, int height, unsigned seed) {
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
    std::srand(seed);
    InitVertices();
}

SaverPolygon current_polygon() {
    SaverPolygon p;
    std::copy(polygonPoints, polygonPoints + kCorners, p.begin());
    return p;
}

}  // namespace

void place_saver_corners(int width, int height) { place_corners(width, height, kSeed); }

long long saver_start_time() { return (1'700'000'000LL & ~0xFFFFLL) | kSeed; }

std::vector<SaverPolygon> saver_polygons(int width, int height, int count, int ticks_apart) {
    place_saver_corners(width, height);
    std::vector<SaverPolygon> out;
    for (int i = 0; i < count; ++i) {
        for (int t = 0; t < ticks_apart; ++t) MoveVertices();
        out.push_back(current_polygon());
    }
    return out;
}

// The first polygons of saver runs with different seeds: independent of each other, unlike
// the polygons of one run, which change only a little from tick to tick.
std::vector<SaverPolygon> polygon_cycle(int width, int height) {
    std::vector<SaverPolygon> out;
    for (unsigned run = 0; run < 64; ++run) {
        place_corners(width, height, kSeed + 1 + run);
        MoveVertices();
        out.push_back(current_polygon());
    }
    return out;
}

}  // namespace tav::bench
