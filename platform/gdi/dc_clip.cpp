// Narrowing a context's clip for USER's painting.
#include "dc.h"
#include "gdi_internal.h"

namespace tav::gdi {

void intersect_dc_clip(HDC hdc, const Rect& screen_rect) {
    if (DeviceContext* dc = find_dc(hdc)) dc->clip.restrict_to(screen_rect);
}

}  // namespace tav::gdi
