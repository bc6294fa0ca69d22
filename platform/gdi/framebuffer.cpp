#include "gdi/framebuffer.h"

namespace tav::gdi {

void Framebuffer::resize(int width, int height, bool shared) {
    width_ = width > 0 && height > 0 ? width : 0;
    height_ = width > 0 && height > 0 ? height : 0;
    pixels_.assign_zeroed(static_cast<size_t>(width_) * static_cast<size_t>(height_), shared);
    // Every pixel is new: the next present shows the whole screen.
    dirty_.resize(width_, height_);
    ++changes_;
}

Framebuffer& screen() {
    static Framebuffer instance;
    return instance;
}

}  // namespace tav::gdi
