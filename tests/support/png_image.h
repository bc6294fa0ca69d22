// Reading back the PNG files that the headless display writes, as framebuffer pixels.
#pragma once

#include <filesystem>
#include <string>

#include "support/image.h"

namespace tav::testing {

// Reads a PNG file of any colour type; false with `error` set when it cannot.
bool read_png(const std::filesystem::path& path, Image* image, std::string* error);

}  // namespace tav::testing
