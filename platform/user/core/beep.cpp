// MessageBeep: the display's sound, for the window core's own beeps (a press on a window that a
// modal dialog disabled) and for the floors above it.
#include "base/trace.h"
#include "display/display.h"
#include "winapi.h"

void MessageBeep(UINT type) {
    tav::trace::Call t("MessageBeep");
    t.num(type);
    tav::display::current().beep(type);
}
