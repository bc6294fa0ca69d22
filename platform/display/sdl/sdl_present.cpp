#include "display/sdl/sdl_present.h"

#include <vector>

namespace tav::display::sdl {
namespace {

// Converts one screen rectangle (inside the window) into the surface; the window-relative
// rectangle that changed.
SDL_Rect convert(SDL_Surface* surface, const Rect& place, const uint32_t* pixels, int width,
                 const Rect& area) {
    const uint32_t* from = pixels + static_cast<size_t>(area.top) * static_cast<size_t>(width) +
                           static_cast<size_t>(area.left);
    auto* to = static_cast<uint8_t*>(surface->pixels) +
               static_cast<ptrdiff_t>(area.top - place.top) * surface->pitch +
               static_cast<ptrdiff_t>(area.left - place.left) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(area.width(), area.height(), SDL_PIXELFORMAT_RGB888, from,
                      width * static_cast<int>(sizeof(uint32_t)), surface->format->format, to,
                      surface->pitch);
    return {area.left - place.left, area.top - place.top, area.width(), area.height()};
}

}  // namespace

void upload(DesktopWindow& window, const uint32_t* pixels, int width, int height,
            const DirtyArea& dirty) {
    if (window.id == 0 || !window.window || !pixels) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window.window);
    if (!surface) return;
    const Rect& place = window.rect;
    // The desktop may have given the window another size than asked for; what lies outside
    // either the surface or the screen is not sent.
    const Rect shown = intersect(
        {place.left, place.top, place.left + surface->w, place.top + surface->h},
        {0, 0, width, height});
    // Grows to the most rectangles one present has needed, then stays.
    static std::vector<SDL_Rect> changed;
    changed.clear();
    if (window.upload_all) {
        if (!shown.empty()) changed.push_back(convert(surface, place, pixels, width, shown));
    } else {
        dirty.for_each_rect([&](const Rect& r) {
            const Rect area = intersect(r, shown);
            if (!area.empty()) changed.push_back(convert(surface, place, pixels, width, area));
        });
    }
    window.upload_all = false;
    if (changed.empty()) return;
    SDL_UpdateWindowSurfaceRects(window.window, changed.data(), static_cast<int>(changed.size()));
}

}  // namespace tav::display::sdl
