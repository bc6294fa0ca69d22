#include "display/sdl/sdl_present.h"

#include <vector>

#include "display/sdl/sdl_shm_present.h"

namespace tav::display::sdl {
namespace {

// Converts one rectangle of the frame (inside the window's place) into the surface; the
// window-relative rectangle that changed.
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

// The window's surface path: the rectangles converted into SDL's surface and handed on.
void upload_through_surface(SDL_Window* window, SDL_Surface* surface, const Rect& place,
                            const uint32_t* pixels, int width, const std::vector<Rect>& areas) {
    // Grows to the most rectangles one present has needed, then stays.
    static std::vector<SDL_Rect> changed;
    changed.clear();
    for (const Rect& a : areas) changed.push_back(convert(surface, place, pixels, width, a));
    SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
}

}  // namespace

void upload(DesktopWindow& window, const SharedFrame& frame, const Rect& place,
            const DirtyArea& dirty) {
    if (window.id == 0 || !window.window || !frame.pixels) return;
    const bool shared = shared_present_ready(window.window, frame);
    SDL_Surface* surface = shared ? nullptr : SDL_GetWindowSurface(window.window);
    if (!shared && !surface) return;
    int shown_w = 0, shown_h = 0;
    if (surface) {
        shown_w = surface->w;
        shown_h = surface->h;
    } else {
        SDL_GetWindowSize(window.window, &shown_w, &shown_h);
    }
    // The desktop may have given the window another size than asked for; what lies outside
    // either the window or the frame is not sent.
    const Rect shown = intersect({place.left, place.top, place.left + shown_w, place.top + shown_h},
                                 {0, 0, frame.width, frame.height});
    static std::vector<Rect> areas;  // reused from present to present
    areas.clear();
    if (window.upload_all) {
        if (!shown.empty()) areas.push_back(shown);
    } else {
        dirty.for_each_rect([&](const Rect& r) {
            const Rect area = intersect(r, shown);
            if (!area.empty()) areas.push_back(area);
        });
    }
    window.upload_all = false;
    if (areas.empty()) return;
    if (shared) {
        shared_present(window.window, place, areas.data(), static_cast<int>(areas.size()));
    } else {
        upload_through_surface(window.window, surface, place, frame.pixels, frame.width, areas);
    }
}

}  // namespace tav::display::sdl
