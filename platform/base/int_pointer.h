// Small integers that Windows calls take in a text pointer's place: resource numbers, which
// MAKEINTRESOURCE makes, and AnsiUpper's single character. They are told apart from texts
// without reading what they point at, and without taking every address below 64 KiB for a
// number: in the web build the program's data begins at 1 KiB, so a text can sit that low.
#pragma once

#include <cstdint>

namespace tav::base {

// True when `p` lies below every object of the program: below 64 KiB natively, where neither the
// loader nor the allocator ever places anything, and below the start of the data in the web
// build. Such a pointer can only be an integer in a pointer's place.
bool below_every_object(const void* p);

// True, with the number, when `name` is a resource number rather than a text: one that
// MAKEINTRESOURCE made, or a number cast to a pointer that lies below every object.
bool resource_number(const char* name, uint16_t* number);

}  // namespace tav::base
