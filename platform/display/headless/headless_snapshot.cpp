#include "display/headless/headless_snapshot.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "base/diagnostics.h"
#include "base/files.h"

namespace tav::display::headless {

bool write_snapshot(const std::string& path, const gdi::Framebuffer& screen, std::string* error) {
    const int width = screen.width();
    const int height = screen.height();
    if (width <= 0 || height <= 0) {
        *error = "cannot write snapshot " + diag::quoted(path) + ": the screen has no pixels";
        return false;
    }
    // The framebuffer holds 0x00RRGGBB words; PNG wants the three bytes in that order.
    std::vector<png_byte> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    png_byte* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = screen.row(y);
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<png_byte>(row[x] >> 16);
            *out++ = static_cast<png_byte>(row[x] >> 8);
            *out++ = static_cast<png_byte>(row[x]);
        }
    }

    // The picture is made in memory and written as one file, so that a failed write removes
    // nothing: a device or pipe named as the target stays, and a regular file is replaced only
    // when the new one is complete.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::vector<unsigned char> encoded;
    bool made =
        png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), width * 3, nullptr) != 0;
    if (made) {
        encoded.resize(size);
        made = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), width * 3,
                                         nullptr) != 0;
    }
    if (!made) {
        *error = "cannot write snapshot " + diag::quoted(path) + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(encoded.data()), size);
    std::string reason;
    if (!files::write_output_file(path, bytes, &reason)) {
        *error = "cannot write snapshot " + diag::quoted(path) + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace tav::display::headless
