// The polygons that the benchmarks draw: the saver's own, made by its InitVertices and
// MoveVertices on a screen of the benchmark's size from a fixed seed, so that every run draws
// the same ones. Corners start spread over the whole screen and stay so while they bounce.
#pragma once

#include <array>
#include <vector>

#include "winapi.h"

namespace tav::bench {

constexpr int kCorners = 17;
using SaverPolygon = std::array<POINT, kCorners>;

// `count` polygons, `ticks_apart` saver ticks from one to the next, so that they differ.
std::vector<SaverPolygon> saver_polygons(int width, int height, int count, int ticks_apart);

// The cycle of distinct polygons that the polygon benchmarks draw, one after the other: each
// the first polygon of a run of its own.
std::vector<SaverPolygon> polygon_cycle(int width, int height);

// Sets up the module's screen size and corners as its WM_CREATE does, from a fixed seed.
void place_saver_corners(int width, int height);

// A start time (for the program's --time) whose low 16 bits are that seed: the program, which
// seeds its corners so, then draws the same polygons as saver_polygons.
long long saver_start_time();

}  // namespace tav::bench
