// The Windows ANSI code page (1252) against Unicode: scripts are written in UTF-8 and the module
// works in ANSI characters; dumps are JSON, which wants Unicode escapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav::display::headless {

// The Unicode code point of an ANSI character. The five bytes that code page 1252 leaves
// undefined map to the Latin-1 code points of the same value.
uint32_t unicode_from_ansi(uint8_t ansi);

// The ANSI character of a code point; false when code page 1252 has none for it.
bool ansi_from_unicode(uint32_t code_point, uint8_t* ansi);

// Turns script text into ANSI: valid UTF-8 is decoded and each code point converted, failing
// when one has no ANSI character; text that is not valid UTF-8 is taken as ANSI already.
bool ansi_from_script_text(std::string_view text, std::string* ansi);

}  // namespace tav::display::headless
