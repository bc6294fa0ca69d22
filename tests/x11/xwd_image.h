// Reading the screenshots that `xwd -root -silent` writes: true-colour images (TrueColor, or
// DirectColor with the identity colormap) of 24 or 32 bits a pixel, as an X server with a 24-bit
// screen gives them.
#pragma once

#include <string>

#include "support/image.h"

namespace tav::testing {

// Parses an XWD file; false with a reason when it is not one that this reader knows.
bool parse_xwd(const std::string& data, Image* out, std::string* error);

}  // namespace tav::testing
