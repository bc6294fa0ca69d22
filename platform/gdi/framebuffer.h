// The screen's pixels: one 32-bit 0x00RRGGBB value a pixel, row by row, the size of the screen.
// Everything the module and the platform draw lands here; the display presents it.
#pragma once

#include <cstdint>

#include "base/dirty_area.h"
#include "base/geometry.h"
#include "gdi/pixel_memory.h"

namespace tav::gdi {

class Framebuffer {
public:
    // A window's own pixels are never `shared`: only the screen is shown from shared memory.
    void resize(int width, int height, bool shared = true);
    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    // Rows handed out for writing count as changed (changes()).
    uint32_t* row(int y) {
        ++changes_;
        return pixels_.data() + static_cast<size_t>(y) * width_;
    }
    // The pixels for a writer that marks everything it writes (Canvas): not counted by itself.
    uint32_t* marked_pixels() { return pixels_.data(); }
    const uint32_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t at(int x, int y) const { return row(y)[x]; }
    const uint32_t* data() const { return pixels_.data(); }
    // The shared memory segment that holds the pixels (share_pixel_memory), or -1.
    int shared_memory_id() const { return pixels_.shared_id(); }
    // The descriptor of the file that holds the pixels (share_pixel_memory), or -1.
    int shared_memory_fd() const { return pixels_.shared_fd(); }

    // What changed since the last present, in screen pixels.
    void mark_dirty(const Rect& r) {
        ++changes_;
        dirty_.mark(r);
    }
    void mark_dirty_row(int y, int x0, int x1) {
        ++changes_;
        dirty_.mark_row(y, x0, x1);
    }
    void mark_dirty_row_tiles(int y, uint64_t tiles, int x0, int x1) {
        ++changes_;
        dirty_.mark_row_tiles(y, tiles, x0, x1);
    }
    void mark_dirty_in_band(const Rect& r) {
        ++changes_;
        dirty_.mark_in_band(r.top, r.bottom, r.left, r.right);
    }
    const DirtyArea& dirty() const { return dirty_; }
    // Counts every write to any framebuffer (each mark, each row handed out, each resize): the
    // same count later means that no framebuffer has been written since.
    static uint64_t changes() { return changes_; }
    // The bounds of what changed, which is then forgotten.
    Rect take_dirty() {
        const Rect d = dirty_.bounds();
        dirty_.clear();
        return d;
    }

private:
    int width_ = 0;
    int height_ = 0;
    PixelMemory pixels_;
    DirtyArea dirty_;
    static inline uint64_t changes_ = 0;
};

Framebuffer& screen();

// Converts a Windows COLORREF (0x00BBGGRR) to a framebuffer pixel (0x00RRGGBB) and back.
inline uint32_t pixel_from_colorref(uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline uint32_t colorref_from_pixel(uint32_t p) { return pixel_from_colorref(p); }

}  // namespace tav::gdi
