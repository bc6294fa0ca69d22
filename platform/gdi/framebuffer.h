// The screen's pixels: one 32-bit 0x00RRGGBB value a pixel, row by row, the size of the screen.
// Everything the module and the platform draw lands here; the display presents it.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "gdi/pixel_memory.h"

namespace tav::gdi {

class Framebuffer {
public:
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    uint32_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t at(int x, int y) const { return row(y)[x]; }
    const uint32_t* data() const { return pixels_.data(); }

    // What changed since the last present, in screen pixels.
    void mark_dirty(const Rect& r) { dirty_ = unite(dirty_, intersect(r, bounds())); }
    Rect take_dirty() {
        Rect d = dirty_;
        dirty_ = {};
        return d;
    }

private:
    int width_ = 0;
    int height_ = 0;
    PixelMemory pixels_;
    Rect dirty_;
};

Framebuffer& screen();

// Converts a Windows COLORREF (0x00BBGGRR) to a framebuffer pixel (0x00RRGGBB) and back.
inline uint32_t pixel_from_colorref(uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline uint32_t colorref_from_pixel(uint32_t p) { return pixel_from_colorref(p); }

}  // namespace tav::gdi
