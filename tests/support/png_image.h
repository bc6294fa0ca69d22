// Reading back the PNG files that the headless display writes, as framebuffer pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tav::testing {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row

    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)];
    }
};

// Reads a PNG file of any colour type; false with `error` set when it cannot.
bool read_png(const std::filesystem::path& path, Image* image, std::string* error);

}  // namespace tav::testing
