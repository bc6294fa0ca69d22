// The yardstick that the benchmarks hold the polygon to: cairo drawing the saver's polygon.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "saver_polygons.h"

namespace tav::bench {

// A cairo image of the screen's size, set up for the saver's polygon: no antialiasing, the
// even-odd rule, a 1-pixel line. The path runs through pixel centres, where GDI's corners lie.
class CairoScreen {
public:
    CairoScreen(int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
          cr_(cairo_create(surface_)) {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_line_width(cr_, 1.0);
    }
    ~CairoScreen() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoScreen(const CairoScreen&) = delete;
    CairoScreen& operator=(const CairoScreen&) = delete;

    void draw(const SaverPolygon& p) {
        cairo_move_to(cr_, p[0].x + 0.5, p[0].y + 0.5);
        for (int k = 1; k < kCorners; ++k) cairo_line_to(cr_, p[k].x + 0.5, p[k].y + 0.5);
        cairo_close_path(cr_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_fill_preserve(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_stroke(cr_);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface_));
    }
    // The saver's wipe: the whole screen black.
    void wipe() {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_paint(cr_);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface_));
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace tav::bench
