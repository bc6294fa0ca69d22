// The screen as USER sees it: its size, the window that covers it, and GetSystemMetrics.
#include "base/trace.h"
#include "metrics.h"
#include "window.h"

namespace tav::user {
namespace {

// Holds the screen's size, which is 0 by 0 until set_screen_size is called, and answers size
// queries from it and from the fixed frame sizes.
int g_width = 0;
int g_height = 0;

}  // namespace

// Needs an exact match: a captionless window at the origin that is one pixel larger or smaller
// than the screen does not count.
bool covers_screen(const Window* w) {
    return !(w->style & WS_CAPTION) && w->rect == Rect{0, 0, g_width, g_height};
}

int screen_width() { return g_width; }
int screen_height() { return g_height; }

void set_screen_size(int width, int height) {
    g_width = width;
    g_height = height;
}

}  // namespace tav::user

using namespace tav::user;

int GetSystemMetrics(int index) {
    tav::trace::Call t("GetSystemMetrics");
    t.num(index);
    switch (index) {
        case SM_CXSCREEN: return t.ret(g_width);
        case SM_CYSCREEN: return t.ret(g_height);
        case SM_CXVSCROLL:
        case SM_CXHSCROLL: return t.ret(17);
        case SM_CYHSCROLL: return t.ret(17);
        // Caption band plus one line: 19 + 1 = 20.
        case SM_CYCAPTION: return t.ret(kCaptionBand + 1);
        case SM_CXBORDER:
        case SM_CYBORDER: return t.ret(kBorder);
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return t.ret(kDialogFrame);
        default: return t.ret(0);
    }
}
