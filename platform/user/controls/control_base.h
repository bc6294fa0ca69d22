// What the controls share: their private data on the window, the notifications to the parent,
// the font and text handling, and painting between BeginPaint and EndPaint.
#pragma once

#include <memory>

#include "base/geometry.h"
#include "user/core/window.h"
#include "winapi.h"

namespace tav::user::control {

void register_button_class();
void register_static_class();
void register_edit_class();
void register_scrollbar_class();

// The control's own data on its window, made on first use.
template <class Data>
Data* data_of(Window* w) {
    if (!w) return nullptr;
    if (!w->data) w->data = std::make_unique<Data>();
    return dynamic_cast<Data*>(w->data.get());
}

// The window that a control tells about itself: its parent, or the owner of a popup.
HWND notify_target(const Window* w);
// WM_COMMAND to the parent in the 16-bit packing: wParam the id, lParam (hwnd, code).
void notify(const Window* w, WORD code);

// The client area in client coordinates.
Rect client_rect(const Window* w);
// Marks the whole client area for repainting.
void repaint(Window* w);

// WM_SETTEXT through the default processing, repainting when the text was taken.
LRESULT set_text(Window* w, WPARAM wp, LPARAM lp);
// WM_SETFONT (the font, and whether to repaint) and WM_GETFONT; 0 stands for the system font.
LRESULT set_font(Window* w, WPARAM font, LPARAM redraw);
HFONT font_of(const Window* w);

// The colour of a control's text: grey for a disabled control.
COLORREF text_color(const Window* w);

// Text measures in the context's font.
int line_height(HDC dc);
int text_width(HDC dc, const char* text, int length);

inline Rect inset(const Rect& r, int d) {
    return {r.left + d, r.top + d, r.right - d, r.bottom - d};
}

// Mouse coordinates in a mouse message's lParam, signed as Windows packs them.
inline Point mouse_point(LPARAM lp) {
    return {static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
}

// The blink of a focused control, at the caret blink time of Windows 3.1 on the display's clock:
// an edit's caret, a scroll bar's thumb. It runs on a timer of the control's own.
constexpr UINT kBlinkTimer = 0x7B11;
constexpr UINT kCaretBlinkMs = 530;

class Blink {
public:
    // The focus came, or the caret moved: shown at once, for a whole period.
    void start(Window* w);
    void stop(Window* w);
    // WM_TIMER: flips between shown and hidden and repaints; false for another timer.
    bool tick(Window* w, WPARAM timer);
    bool shown() const { return running_ && shown_; }

private:
    bool running_ = false;
    bool shown_ = false;
};

// BeginPaint and EndPaint around one WM_PAINT, with the control's font selected.
class PaintScope {
public:
    explicit PaintScope(Window* w);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC dc() const { return ps_.hdc; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
};

// A context on the control's client area with its font selected, for measuring text outside
// WM_PAINT.
class TextDc {
public:
    explicit TextDc(const Window* w);
    ~TextDc();
    TextDc(const TextDc&) = delete;
    TextDc& operator=(const TextDc&) = delete;
    HDC dc() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

}  // namespace tav::user::control
