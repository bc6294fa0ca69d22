#include "display/sdl/sdl_present.h"

namespace tav::display::sdl {

void upload(DesktopWindow& window, const uint32_t* pixels, int width, int height,
            const Rect& dirty) {
    if (window.id == 0 || !window.window || !pixels) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window.window);
    if (!surface) return;
    const Rect& place = window.rect;
    Rect area = window.upload_all ? place : intersect(dirty, place);
    // The desktop may have given the window another size than asked for; what lies outside
    // either the surface or the screen is not sent.
    const Rect shown{place.left, place.top, place.left + surface->w, place.top + surface->h};
    area = intersect(intersect(area, shown), Rect{0, 0, width, height});
    window.upload_all = false;
    if (area.empty()) return;

    const uint32_t* from = pixels + static_cast<size_t>(area.top) * static_cast<size_t>(width) +
                           static_cast<size_t>(area.left);
    auto* to = static_cast<uint8_t*>(surface->pixels) +
               static_cast<ptrdiff_t>(area.top - place.top) * surface->pitch +
               static_cast<ptrdiff_t>(area.left - place.left) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(area.width(), area.height(), SDL_PIXELFORMAT_RGB888, from,
                      width * static_cast<int>(sizeof(uint32_t)), surface->format->format, to,
                      surface->pitch);
    const SDL_Rect changed{area.left - place.left, area.top - place.top, area.width(),
                           area.height()};
    SDL_UpdateWindowSurfaceRects(window.window, &changed, 1);
}

}  // namespace tav::display::sdl
