/*
 * Keeps one framebuffer per window number in a single map, made on first use, through which the
 * other functions find, size or erase it.
 */
#include "gdi/window_pixels.h"

namespace tav::gdi {

std::map<uint16_t, Framebuffer>& all_window_pixels() {
    static std::map<uint16_t, Framebuffer> pixels;
    return pixels;
}

Framebuffer& keep_window_pixels(uint16_t window, int width, int height) {
    Framebuffer& fb = all_window_pixels()[window];
    // An unchanged size keeps what was drawn, so repeating the call is harmless.
    if (fb.width() != width || fb.height() != height) fb.resize(width, height, false);
    return fb;
}

Framebuffer* window_pixels(uint16_t window) {
    auto& all = all_window_pixels();
    const auto it = all.find(window);
    return it == all.end() ? nullptr : &it->second;
}

void drop_window_pixels(uint16_t window) { all_window_pixels().erase(window); }

void drop_all_window_pixels() { all_window_pixels().clear(); }

}  // namespace tav::gdi
