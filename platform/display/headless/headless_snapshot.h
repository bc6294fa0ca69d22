// Pictures of the headless screen: the framebuffer written as an 8-bit RGB PNG file.
#pragma once

#include <string>

#include "gdi/framebuffer.h"

namespace tav::display::headless {

// Writes `screen` to `path`; on failure `error` says why in one line that names the file.
bool write_snapshot(const std::string& path, const gdi::Framebuffer& screen, std::string* error);

}  // namespace tav::display::headless
