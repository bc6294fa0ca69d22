#include "params.h"

#include "window.h"
#include "message.h"

namespace tav::user {
namespace {

// Tokens are recognisable values that no 16-bit program would pass by accident: a fixed tag in
// the high byte and a slot number below it.
constexpr LONG kTag = 0x5A000000;
constexpr int kSlots = 64;
const void* g_slots[kSlots];

}  // namespace

LPARAM pointer_param(const void* p) {
    if (!p) return 0;
    for (int i = 0; i < kSlots; ++i) {
        if (!g_slots[i]) {
            g_slots[i] = p;
            return kTag | (i + 1);
        }
    }
    return 0;
}

void release_pointer_param(LPARAM token) {
    if ((token & 0x7F000000) != kTag) return;
    int i = (token & 0xFFFF) - 1;
    if (i >= 0 && i < kSlots) g_slots[i] = nullptr;
}

void* param_pointer(LPARAM token) {
    if ((token & 0x7F000000) != kTag) return nullptr;
    int i = (token & 0xFFFF) - 1;
    if (i < 0 || i >= kSlots) return nullptr;
    return const_cast<void*>(g_slots[i]);
}

LRESULT send_with_pointer(HWND hwnd, UINT msg, WPARAM wp, const void* p) {
    LPARAM token = pointer_param(p);
    LRESULT r = send(hwnd, msg, wp, token);
    release_pointer_param(token);
    return r;
}

}  // namespace tav::user
