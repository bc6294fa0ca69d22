#include "gdi/raster.h"

#include <algorithm>
#include <climits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

namespace {

// The span fill is the rasteriser's hot loop. Compilers do not turn a fill with a 32-bit
// pattern into wide stores at the usual optimisation levels, so it is written out: aligned
// 32-byte stores where the processor has AVX2 (asked once), aligned 16-byte SSE2 stores
// otherwise, and plain stores for the ends and on other machines.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAVELO_WIDE_FILL 1

__attribute__((target("avx2"))) void fill_avx2(uint32_t* p, size_t n, uint32_t value) {
    for (; n > 0 && (reinterpret_cast<uintptr_t>(p) & 31) != 0; --n) *p++ = value;
    const __m256i v = _mm256_set1_epi32(static_cast<int>(value));
    for (; n >= 32; n -= 32, p += 32) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(p + 8), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(p + 16), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(p + 24), v);
    }
    for (; n >= 8; n -= 8, p += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(p), v);
    for (; n > 0; --n) *p++ = value;
}

void fill_sse2(uint32_t* p, size_t n, uint32_t value) {
    for (; n > 0 && (reinterpret_cast<uintptr_t>(p) & 15) != 0; --n) *p++ = value;
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; n >= 16; n -= 16, p += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 4), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 8), v);
        _mm_store_si128(reinterpret_cast<__m128i*>(p + 12), v);
    }
    for (; n >= 4; n -= 4, p += 4) _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
    for (; n > 0; --n) *p++ = value;
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

void fill_pixels(uint32_t* p, size_t n, uint32_t value) {
#ifdef TAVELO_WIDE_FILL
    if (n >= 16) return kHaveAvx2 ? fill_avx2(p, n, value) : fill_sse2(p, n, value);
#endif
    for (; n > 0; --n) *p++ = value;
}

}  // namespace

Canvas::Canvas(Framebuffer& fb, const ClipList& clip, const Rect& area)
    : fb_(fb), min_x_(INT_MAX), min_y_(INT_MAX), max_x_(INT_MIN), max_y_(INT_MIN) {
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

void Canvas::span(int y, int x0, int x1, const Rop& rop) {
    if (rop.nop()) return;
    for (int k = 0; k < count_; ++k) {
        const Rect& r = rects_[k];
        if (y < r.top || y >= r.bottom) continue;
        const int a = std::max(x0, r.left);
        const int b = std::min(x1, r.right);
        if (a >= b) continue;
        uint32_t* p = fb_.row(y) + a;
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
    uint32_t* p = fb_.row(y) + x;
    *p = rop.apply(*p);
    note_written(x, y, x, y);
}

}  // namespace tav::gdi
