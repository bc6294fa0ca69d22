#include "x11/xwd_image.h"

namespace tav::testing {
namespace {

// The fields of the file's header, in order; every one is a 32-bit big-endian number.
enum Field {
    kHeaderSize,
    kFileVersion,
    kPixmapFormat,
    kPixmapDepth,
    kPixmapWidth,
    kPixmapHeight,
    kXOffset,
    kByteOrder,
    kBitmapUnit,
    kBitmapBitOrder,
    kBitmapPad,
    kBitsPerPixel,
    kBytesPerLine,
    kVisualClass,
    kRedMask,
    kGreenMask,
    kBlueMask,
    kBitsPerRgb,
    kColormapEntries,
    kColorCount,
    kFieldCount
};

constexpr uint32_t kZPixmap = 2;
constexpr uint32_t kTrueColor = 4;
constexpr uint32_t kDirectColor = 5;
constexpr size_t kColorSize = 12;  // one colormap entry: pixel, red, green, blue, flags, pad

uint32_t big_endian(const std::string& data, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(data[at + i]);
    return v;
}

// The pixel at `at`, of `bytes` bytes in the image's byte order.
uint32_t pixel_value(const std::string& data, size_t at, uint32_t bytes, bool msb_first) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
        const auto b = static_cast<uint8_t>(data[at + i]);
        v = msb_first ? (v << 8) | b : v | (static_cast<uint32_t>(b) << (8 * i));
    }
    return v;
}

// One colour channel, taken through its mask and scaled to 8 bits.
uint32_t channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    const uint32_t max = mask >> shift;
    return ((pixel & mask) >> shift) * 255u / max;
}

}  // namespace

bool parse_xwd(const std::string& data, Image* out, std::string* error) {
    if (data.size() < kFieldCount * 4) {
        *error = "too short for an XWD header";
        return false;
    }
    uint32_t h[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i) h[i] = big_endian(data, static_cast<size_t>(i) * 4);
    const bool true_colors = h[kVisualClass] == kTrueColor || h[kVisualClass] == kDirectColor;
    if (h[kFileVersion] != 7 || h[kPixmapFormat] != kZPixmap || !true_colors ||
        (h[kBitsPerPixel] != 24 && h[kBitsPerPixel] != 32)) {
        *error = "not a ZPixmap XWD file of 24 or 32 bits a pixel in true colours";
        return false;
    }
    const size_t start = h[kHeaderSize] + h[kColorCount] * kColorSize;
    const uint32_t width = h[kPixmapWidth];
    const uint32_t height = h[kPixmapHeight];
    // With windows of several visuals on the screen, xwd packs three bytes a pixel into rows
    // as long as those of four, so rows are stepped by their stated length.
    const uint32_t bytes = h[kBitsPerPixel] / 8;
    if (start + static_cast<size_t>(h[kBytesPerLine]) * height > data.size()) {
        *error = "the pixels are cut short";
        return false;
    }
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->pixels.resize(static_cast<size_t>(width) * height);
    const bool msb_first = h[kByteOrder] != 0;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t p =
                pixel_value(data, start + y * h[kBytesPerLine] + x * bytes, bytes, msb_first);
            out->pixels[static_cast<size_t>(y) * width + x] = (channel(p, h[kRedMask]) << 16) |
                                                              (channel(p, h[kGreenMask]) << 8) |
                                                              channel(p, h[kBlueMask]);
        }
    }
    return true;
}

}  // namespace tav::testing
