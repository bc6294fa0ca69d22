#include "base/int_pointer.h"

#include "winapi.h"

// MAKEINTRESOURCE(i) points at byte i of this block, which no text ever occupies, so that a
// resource number is recognised on every target, wherever the program's texts lie. The
// alignment keeps LOWORD of such a pointer equal to the number, as on Windows.
extern "C" alignas(0x10000) char tav_resource_numbers[0x10000];
alignas(0x10000) char tav_resource_numbers[0x10000];

#ifdef __EMSCRIPTEN__
// The linker's mark at the start of the program's data in WebAssembly's linear memory.
extern "C" char __global_base;
#endif

namespace tav::base {

bool below_every_object(const void* p) {
    const auto address = reinterpret_cast<uintptr_t>(p);
#ifdef __EMSCRIPTEN__
    return address < reinterpret_cast<uintptr_t>(&__global_base);
#else
    return address < 0x10000;
#endif
}

bool resource_number(const char* name, uint16_t* number) {
    const auto address = reinterpret_cast<uintptr_t>(name);
    const auto block = reinterpret_cast<uintptr_t>(tav_resource_numbers);
    if (address >= block && address - block < sizeof tav_resource_numbers) {
        *number = static_cast<uint16_t>(address - block);
        return true;
    }
    if (below_every_object(name)) {
        *number = static_cast<uint16_t>(address);
        return true;
    }
    return false;
}

}  // namespace tav::base
