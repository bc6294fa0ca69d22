// The pixel fill behind every span, each vector variant on its own, ordinary and streamed past
// the cache: every start alignment and every length around the vector and cache-line widths,
// with guard pixels on both sides.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/fill.h"

namespace {

using FillFn = void (*)(uint32_t*, size_t, uint32_t);

void expect_exact_fill(FillFn fill, size_t longest = 130) {
    constexpr uint32_t kGuard = 0xDEADBE, kValue = 0x123456;
    alignas(64) uint32_t buffer[176];
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t n = 0; n <= longest; ++n) {
            std::fill(std::begin(buffer), std::end(buffer), kGuard);
            fill(buffer + 16 + offset, n, kValue);
            tav::gdi::stream_fence();
            for (size_t i = 0; i < std::size(buffer); ++i) {
                const bool inside = i >= 16 + offset && i < 16 + offset + n;
                ASSERT_EQ(buffer[i], inside ? kValue : kGuard)
                    << "offset " << offset << " length " << n << " index " << i;
            }
        }
    }
}

TEST(PixelFillTest, FillsExactlyTheRunInEveryVariant) {
    expect_exact_fill(tav::gdi::fill_pixels);
    expect_exact_fill(tav::gdi::stream_pixels);
    expect_exact_fill(tav::gdi::fill_few_pixels, 16);
#ifdef TAVELO_WIDE_FILL
    expect_exact_fill(tav::gdi::fill_pixels_sse2);
    expect_exact_fill(tav::gdi::stream_pixels_sse2);
    if (tav::gdi::have_avx2()) {
        expect_exact_fill(tav::gdi::fill_pixels_avx2);
        expect_exact_fill(tav::gdi::stream_pixels_avx2);
    }
#endif
}

}  // namespace
