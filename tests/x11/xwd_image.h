// Reading the screenshots that `xwd -root -silent` writes: true-colour images (TrueColor, or
// DirectColor with the identity colormap) of 24 or 32 bits a pixel, as an X server with a 24-bit
// screen gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tav::testing {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Parses an XWD file; false with a reason when it is not one that this reader knows.
bool parse_xwd(const std::string& data, Screenshot* out, std::string* error);

}  // namespace tav::testing
