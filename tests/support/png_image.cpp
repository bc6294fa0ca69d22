/*
 * Decodes a PNG file through libpng's simplified interface: the header is read first for the size,
 * then the pixels go into a byte buffer and are packed into the Image.
 */
#include "support/png_image.h"

#include <png.h>

#include <cstring>

namespace tav::testing {

bool read_png(const std::filesystem::path& path, Image* image, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        *error = path.string() + ": " + png.message;
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which computes the buffer's size from the format.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        *error = path.string() + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->pixels.resize(static_cast<size_t>(png.width) * png.height);
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        // Bytes 12 34 56 become 0x123456.
        image->pixels[i] =
            static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    }
    return true;
}

}  // namespace tav::testing
