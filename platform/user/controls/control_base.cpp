/*
 * Gives the controls their shared helpers for notifying the parent, keeping a font, measuring
 * text, blinking and painting. The free functions work on the window or context passed in, while
 * Blink and the two scope classes hold state between calls. Each scope takes a device context in
 * its constructor and gives it back in its destructor, so the context must not be used after the
 * scope ends.
 */
#include "control_base.h"

#include "user/core/metrics.h"
#include "user/core/syscolors.h"
#include "user/nonclient/defwnd.h"
#include "user/core/paint.h"
#include "user/core/message.h"

namespace tav::user::control {

HWND notify_target(const Window* w) { return w->is_child() ? w->parent : w->owner; }

// The receiver may destroy the control while handling this, so a caller that goes on must find the
// window by its handle again.
void notify(const Window* w, WORD code) {
    HWND target = notify_target(w);
    if (!target) return;
    send(target, WM_COMMAND, static_cast<WPARAM>(w->id), MAKELPARAM(w->handle, code));
}

Rect client_rect(const Window* w) { return {0, 0, w->client.width(), w->client.height()}; }

void repaint(Window* w) { invalidate(w, w->client, false, false); }

LRESULT set_text(Window* w, WPARAM wp, LPARAM lp) {
    LRESULT taken = default_window_proc(w->handle, WM_SETTEXT, wp, lp);
    if (taken) repaint(w);
    return taken;
}

LRESULT set_font(Window* w, WPARAM font, LPARAM redraw) {
    w->font = static_cast<HFONT>(font);
    if (LOWORD(redraw)) repaint(w);
    return 0;
}

HFONT font_of(const Window* w) {
    return w->font ? w->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

COLORREF text_color(const Window* w) {
    return w->enabled() ? colors::kWindowText : colors::kGrayText;
}

int line_height(HDC dc) {
    TEXTMETRIC tm{};
    return GetTextMetrics(dc, &tm) ? tm.tmHeight : 0;
}

int text_width(HDC dc, const char* text, int length) {
    if (length <= 0) return 0;
    // GetTextExtent packs the width in the low word and the height in the high word.
    return LOWORD(GetTextExtent(dc, text, length));
}

void Blink::start(Window* w) {
    running_ = shown_ = true;
    // Setting a timer under an id in use restarts its period, so a caret that keeps moving stays
    // visible.
    SetTimer(w->handle, kBlinkTimer, kCaretBlinkMs, nullptr);
    repaint(w);
}

void Blink::stop(Window* w) {
    if (!running_) return;
    running_ = false;
    KillTimer(w->handle, kBlinkTimer);
    repaint(w);
}

bool Blink::tick(Window* w, WPARAM timer) {
    if (timer != kBlinkTimer) return false;
    // A tick that arrives after stop is still claimed, but flips nothing.
    if (running_) {
        shown_ = !shown_;
        repaint(w);
    }
    return true;
}

PaintScope::PaintScope(Window* w) : hwnd_(w->handle) {
    BeginPaint(hwnd_, &ps_);
    SelectObject(ps_.hdc, font_of(w));
}

PaintScope::~PaintScope() { EndPaint(hwnd_, &ps_); }

TextDc::TextDc(const Window* w) : hwnd_(w->handle), dc_(GetDC(w->handle)) {
    SelectObject(dc_, font_of(w));
}

TextDc::~TextDc() { ReleaseDC(hwnd_, dc_); }

}  // namespace tav::user::control
