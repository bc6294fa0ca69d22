// The pixels of a picture that a test looks at, whichever way it came: a headless snapshot
// (PNG) or a screenshot of an X screen (XWD).
#pragma once

#include <cstdint>
#include <vector>

namespace tav::testing {

constexpr uint32_t kBlackPixel = 0x000000;
constexpr uint32_t kWhitePixel = 0xFFFFFF;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row

    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }

    // How many pixels in the rows [top, bottom) have the colour `rgb`; all rows when bottom
    // is -1.
    long count(uint32_t rgb, int top = 0, int bottom = -1) const {
        if (bottom < 0 || bottom > height) bottom = height;
        long n = 0;
        for (int y = top < 0 ? 0 : top; y < bottom; ++y)
            for (int x = 0; x < width; ++x) n += at(x, y) == rgb;
        return n;
    }
    // The share of pixels with the colour `rgb`, 0..1.
    double share(uint32_t rgb) const {
        if (pixels.empty()) return 0;
        return static_cast<double>(count(rgb)) / static_cast<double>(pixels.size());
    }
    bool only_black_and_white() const {
        return count(kBlackPixel) + count(kWhitePixel) == static_cast<long>(pixels.size());
    }
};

}  // namespace tav::testing
