#include "saver_polygons.h"

#include <algorithm>
#include <cstdlib>

#include "animation/polygon.h"
#include "shell/shell.h"

namespace tav::bench {

constexpr unsigned kSeed = 1994;

void place_saver_corners(int width, int height) {
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
    std::srand(kSeed);
    InitVertices();
}

std::vector<SaverPolygon> saver_polygons(int width, int height, int count, int ticks_apart) {
    place_saver_corners(width, height);
    std::vector<SaverPolygon> out;
    for (int i = 0; i < count; ++i) {
        for (int t = 0; t < ticks_apart; ++t) MoveVertices();
        SaverPolygon p;
        std::copy(polygonPoints, polygonPoints + kCorners, p.begin());
        out.push_back(p);
    }
    return out;
}

std::vector<SaverPolygon> polygon_cycle(int width, int height) {
    return saver_polygons(width, height, 32, 97);
}

}  // namespace tav::bench
