#include "gdi/canvas.h"

#include <algorithm>
#include <climits>

namespace tav::gdi {

// The operation codes R2_BLACK (1) .. R2_WHITE (16) are one more than a four-bit truth table:
// bit 3 gives the result for pen 1 over destination 1, bit 2 for pen 1 over 0, bit 1 for pen 0
// over 1 and bit 0 for pen 0 over 0. Per colour bit, the result is A where the destination bit
// is 1 and B where it is 0, which is B ^ (D & (A ^ B)).
Rop make_rop(int rop2, uint32_t pixel) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) rop2 = R2_COPYPEN;
    const unsigned table = static_cast<unsigned>(rop2 - 1);
    auto all = [table](unsigned bit) { return (table >> bit) & 1u ? 0xFFFFFFu : 0u; };
    const uint32_t p = pixel & 0xFFFFFF;
    const uint32_t not_p = ~pixel & 0xFFFFFF;
    const uint32_t a = (p & all(3)) | (not_p & all(1));
    const uint32_t b = (p & all(2)) | (not_p & all(0));
    return {b, a ^ b};
}

Canvas::Canvas(Framebuffer& fb, const ClipList& clip, const Rect& area)
    : fb_(fb),
      pixels_(fb.marked_pixels()),
      stride_(fb.width()),
      min_x_(INT_MAX),
      min_y_(INT_MAX),
      max_x_(INT_MIN),
      max_y_(INT_MIN) {
    const Rect limit = intersect(area, fb.bounds());
    for (int i = 0; i < clip.count; ++i) {
        const Rect r = intersect(clip.rects[i], limit);
        if (r.empty()) continue;
        rects_[count_++] = r;
        bounds_ = unite(bounds_, r);
    }
}

Canvas::~Canvas() {
    if (min_x_ <= max_x_) fb_.mark_dirty({min_x_, min_y_, max_x_ + 1, max_y_ + 1});
}

void Canvas::span_general(int y, int x0, int x1, const Rop& rop) {
    if (rop.nop()) return;
    for (int k = 0; k < count_; ++k) {
        const Rect& r = rects_[k];
        if (y < r.top || y >= r.bottom) continue;
        const int a = std::max(x0, r.left);
        const int b = std::min(x1, r.right);
        if (a >= b) continue;
        uint32_t* p = pixels_ + static_cast<ptrdiff_t>(y) * stride_ + a;
        if (rop.constant()) {
            fill_pixels(p, static_cast<size_t>(b - a), rop.xor_bits);
        } else {
            for (uint32_t* end = p + (b - a); p != end; ++p) *p = rop.apply(*p);
        }
        note_written(a, y, b - 1, y);
    }
}

bool Canvas::visible(int x, int y) const {
    for (int k = 0; k < count_; ++k) {
        if (rects_[k].contains(x, y)) return true;
    }
    return false;
}

void Canvas::pixel(int x, int y, const Rop& rop) {
    if (rop.nop() || !visible(x, y)) return;
    uint32_t* p = pixels_ + static_cast<ptrdiff_t>(y) * stride_ + x;
    *p = rop.apply(*p);
    note_written(x, y, x, y);
}

}  // namespace tav::gdi
