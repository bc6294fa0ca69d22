// Narrowing a context's clip for USER's painting.
#include "dc.h"
#include "for_user.h"

namespace tav::gdi {

void intersect_dc_clip(HDC hdc, const Rect& screen_rect) {
    DeviceContext* dc = find_dc(hdc);
    if (!dc) return;
    dc->clip.restrict_to(screen_rect);
    // The own pixels' origin is the screen origin moved by the same amount as the window's.
    const int dx = dc->own.origin.x - dc->origin.x, dy = dc->own.origin.y - dc->origin.y;
    dc->own.clip.restrict_to(screen_rect.offset(dx, dy));
}

}  // namespace tav::gdi
