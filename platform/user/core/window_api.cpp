// The window calls: registering classes, creating, destroying, showing, enabling, and asking a
// window about itself.
#include "window_api.h"

#include <algorithm>

#include "base/trace.h"
#include "desktop_windows.h"
#include "focus.h"
#include "metrics.h"
#include "paint.h"
#include "params.h"
#include "window.h"
#include "message.h"

namespace tav::user {
namespace {

// Places a new window: a child's position is relative to its parent's client area.
Rect initial_rect(const Window* parent, int x, int y, int cx, int cy) {
    // CW_USEDEFAULT in x alone decides the position, and y is then ignored; cx does the same for
    // the size. On a 640 by 480 screen the default size is 480 by 360.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) {
        cx = screen_width() * 3 / 4;
        cy = screen_height() * 3 / 4;
    }
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    Rect r{x, y, x + cx, y + cy};
    // With the parent's client area at (100, 50), a child at (10, 5) lands at (110, 55) on the
    // screen.
    if (parent) r = r.offset(parent->client.left, parent->client.top);
    return r;
}

// Asked both before showing and after hiding, so that bits are put back only for the classes whose
// bits are saved.
bool saves_bits(const Window* w) { return w->cls && (w->cls->style & CS_SAVEBITS); }

void send_size_and_move(Window* w) {
    const Rect& c = w->client;
    send(w->handle, WM_SIZE, 0,
         MAKELPARAM(static_cast<WORD>(c.width()), static_cast<WORD>(c.height())));
    // WM_MOVE carries the client area's corner, measured from the parent's client area for a child
    // and from the screen's corner for a top-level window.
    Rect base = w->is_child() && find(w->parent) ? find(w->parent)->client : Rect{};
    send(w->handle, WM_MOVE, 0,
         MAKELPARAM(static_cast<WORD>(c.left - base.left), static_cast<WORD>(c.top - base.top)));
}

// Takes a window off the screen: what it covered is repainted, or put back from saved bits.
void take_off_screen(Window* w) {
    w->style &= ~WS_VISIBLE;
    if (w->is_child()) {
        if (Window* p = find(w->parent)) invalidate(p, w->rect, true, false);
        return;
    }
    // Only top-level windows get this far; a child just has its area of the parent repainted.
    desktop_window_hidden(w);
    if (saves_bits(w)) restore_bits_under(w);
    expose(w->rect, w->handle);
}

}  // namespace

// Returns whether the window was visible before, as ShowWindow does. When nothing changes, no
// message is sent and nothing is repainted.
BOOL show_window(Window* w, bool show, bool activate_it) {
    BOOL was_visible = w->visible() ? TRUE : FALSE;
    if (show == (was_visible != FALSE)) return was_visible;
    HWND h = w->handle;
    if (!w->is_child()) send(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window, so the record is fetched again.
    if (!(w = find(h))) return was_visible;
    if (show) {
        // Saved while the window is not yet marked visible, so that the bits are those of what it
        // will cover.
        if (saves_bits(w) && !w->is_child()) save_bits_under(w);
        w->style |= WS_VISIBLE;
        invalidate(w, w->rect, true, true);
        desktop_window_shown(w);
        // A disabled window is shown but never activated from here.
        if (!w->is_child() && activate_it && w->enabled()) activate(h);
    } else {
        take_off_screen(w);
        if (h == active_window()) activate_next(h);
    }
    return was_visible;
}

HWND create_window(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                   HWND parent, HMENU menu) {
    const WindowClass* cls = find_class(class_name);
    Window* p = find(parent);
    // Refused before any record exists, which lets make_window rely on a valid class and, for a
    // child, a live parent.
    if (!cls || ((style & WS_CHILD) && !p)) return 0;
    // A child is placed in its parent's client area, a popup on the screen.
    Window* w =
        make_window(cls, title, style & ~WS_VISIBLE,
                    initial_rect((style & WS_CHILD) ? p : nullptr, x, y, cx, cy), parent, menu);
    // From here on the handle is what counts; any message below may free the record.
    HWND h = w->handle;
    // WM_NCCREATE refuses with 0, WM_CREATE with -1. The lookup between them keeps WM_CREATE from
    // going to a window destroyed during WM_NCCREATE.
    if (!send(h, WM_NCCREATE, 0, 0) || !find(h) || send(h, WM_CREATE, 0, 0) == -1) {
        // A refused window still gets WM_DESTROY and WM_NCDESTROY, so its procedure can release
        // what it had set up.
        if ((w = find(h))) forget_window_tree(w);
        return 0;
    }
    if (!(w = find(h))) return 0;
    w->created = true;
    send_size_and_move(w);
    // The record was made without WS_VISIBLE, so show_window sees a real change here and does its
    // full work. Had the bit been set from the start, it would return at once.
    if ((style & WS_VISIBLE) && (w = find(h))) show_window(w, true, true);
    return find(h) ? h : 0;
}

BOOL destroy_window(HWND h) {
    Window* w = find(h);
    // The second test catches a call made from within the window's own WM_DESTROY.
    if (!w || w->destroyed) return FALSE;
    // Owned popups go first, as they cannot outlive their owner.
    std::vector<HWND> owned;
    // The handles are collected first because destroying a window changes the list being walked.
    // The recursion takes care of popups owned by popups.
    for (HWND t : top_levels())
        if (Window* o = find(t); o && o->owner == h) owned.push_back(t);
    for (HWND o : owned) destroy_window(o);
    // A popup's procedure may have destroyed this window meanwhile, which still counts as success.
    if (!(w = find(h))) return TRUE;
    if (h == system_modal_window()) set_system_modal(0);
    // The window leaves the screen and gives up activation while its record is whole, before
    // WM_DESTROY is sent.
    if (w->visible()) take_off_screen(w);
    if (h == active_window()) activate_next(h);
    if ((w = find(h))) forget_window_tree(w);
    return TRUE;
}

}  // namespace tav::user

using namespace tav::user;

BOOL RegisterClass(const WNDCLASS* wc) {
    tav::trace::Call t("RegisterClass");
    // The description is put together only while the trace is on.
    if (t.active())
        t.raw(wc ? "{style=" + std::to_string(wc->style) +
                       ", class=" + tav::trace::quote(wc->lpszClassName) + "}"
                 : std::string("NULL"));
    // A class needs a name and a procedure; add_class then turns down a name that is taken. The
    // kind stays `application` and the system mark stays off.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return t.ret<BOOL>(FALSE);
    WindowClass c;
    c.name = wc->lpszClassName;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.instance = wc->hInstance;
    c.icon = wc->hIcon;
    c.cursor = wc->hCursor;
    c.background = wc->hbrBackground;
    c.window_extra = wc->cbWndExtra;
    return t.ret<BOOL>(add_class(c) ? TRUE : FALSE);
}

HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    tav::trace::Call t("CreateWindow");
    t.str(class_name).str(title).num(style).num(x).num(y).num(cx).num(cy).num(parent).num(menu);
    t.num(instance).raw(param ? "<data>" : "NULL");
    return t.ret(create_window(class_name, title, style, x, y, cx, cy, parent, menu));
}

BOOL DestroyWindow(HWND hwnd) {
    tav::trace::Call t("DestroyWindow");
    t.num(hwnd);
    return t.ret(destroy_window(hwnd));
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    tav::trace::Call t("ShowWindow");
    t.num(hwnd).num(cmd);
    Window* w = find(hwnd);
    if (!w) return t.ret<BOOL>(FALSE);
    // The command comes down to two choices: SW_HIDE hides, and SW_SHOWNA shows without
    // activating.
    return t.ret(show_window(w, cmd != SW_HIDE, cmd != SW_SHOWNA));
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    tav::trace::Call t("EnableWindow");
    t.num(hwnd).num(enable);
    Window* w = find(hwnd);
    if (!w) return t.ret<BOOL>(FALSE);
    // The result is the state before the call, TRUE for disabled, even when the call changes
    // nothing.
    BOOL was_disabled = w->enabled() ? FALSE : TRUE;
    if ((enable != FALSE) == (was_disabled == FALSE)) return t.ret(was_disabled);
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    if (!enable && focus_window()) {
        // The focus is dropped if it lies in this window or in any descendant, found by walking up
        // from the focus window. With a disabled dialog, that covers an edit field inside it.
        for (Window* f = find(focus_window()); f; f = f->is_child() ? find(f->parent) : nullptr)
            if (f->handle == hwnd) {
                set_focus(0);
                break;
            }
    }
    // Looked up afresh, since changing the focus can run window procedures.
    if (find(hwnd)) send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if ((w = find(hwnd))) invalidate(w, w->rect, true, true);
    return t.ret(was_disabled);
}

BOOL IsWindow(HWND hwnd) {
    tav::trace::Call t("IsWindow");
    t.num(hwnd);
    return t.ret<BOOL>(find(hwnd) ? TRUE : FALSE);
}

BOOL IsWindowEnabled(HWND hwnd) {
    tav::trace::Call t("IsWindowEnabled");
    t.num(hwnd);
    Window* w = find(hwnd);
    // Looks at the window's own style only; a disabled parent makes no difference, unlike
    // visibility in IsWindowVisible.
    return t.ret<BOOL>(w && w->enabled() ? TRUE : FALSE);
}

BOOL IsWindowVisible(HWND hwnd) {
    tav::trace::Call t("IsWindowVisible");
    t.num(hwnd);
    Window* w = find(hwnd);
    return t.ret<BOOL>(w && really_visible(w) ? TRUE : FALSE);
}

HWND GetParent(HWND hwnd) {
    tav::trace::Call t("GetParent");
    t.num(hwnd);
    Window* w = find(hwnd);
    // A child answers with its parent, any other window with its owner, which is 0 if it has none.
    return t.ret<HWND>(!w ? 0 : w->is_child() ? w->parent : w->owner);
}

HWND SetFocus(HWND hwnd) {
    tav::trace::Call t("SetFocus");
    t.num(hwnd);
    return t.ret(set_focus(hwnd));
}

HWND GetFocus(void) {
    tav::trace::Call t("GetFocus");
    return t.ret(focus_window());
}

HWND GetActiveWindow(void) {
    tav::trace::Call t("GetActiveWindow");
    return t.ret(active_window());
}

HWND SetActiveWindow(HWND hwnd) {
    tav::trace::Call t("SetActiveWindow");
    t.num(hwnd);
    // Read before activating, as the caller gets the previously active window.
    HWND old = active_window();
    activate(hwnd);
    return t.ret(old);
}

// Coordinates are cut to signed 16 bits, so 40000 would come out as -25536.
static RECT to_rect(const tav::Rect& r) {
    return RECT{static_cast<int16_t>(r.left), static_cast<int16_t>(r.top),
                static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom)};
}

void GetClientRect(HWND hwnd, LPRECT rc) {
    tav::trace::Call t("GetClientRect");
    t.num(hwnd);
    Window* w = find(hwnd);
    // The client rectangle starts at (0, 0), so right and bottom are its width and height. An
    // unknown window gives an all-zero rectangle.
    if (rc) *rc = w ? to_rect({0, 0, w->client.width(), w->client.height()}) : RECT{};
}

void GetWindowRect(HWND hwnd, LPRECT rc) {
    tav::trace::Call t("GetWindowRect");
    t.num(hwnd);
    Window* w = find(hwnd);
    if (rc) *rc = w ? to_rect(w->rect) : RECT{};
}

void SetWindowText(HWND hwnd, LPCSTR text) {
    tav::trace::Call t("SetWindowText");
    t.num(hwnd).str(text);
    send_with_pointer(hwnd, WM_SETTEXT, 0, text);
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    tav::trace::Call t("GetWindowText");
    t.num(hwnd);
    if (!buffer || size <= 0) return t.ret(0);
    // Emptied first, so that the buffer is a valid string for the trace and the caller even if the
    // procedure writes nothing.
    buffer[0] = 0;
    int n =
        static_cast<int>(send_with_pointer(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), buffer));
    // Traced after the call because the text is an output.
    t.str(buffer).num(size);
    return t.ret(n);
}

int GetWindowTextLength(HWND hwnd) {
    tav::trace::Call t("GetWindowTextLength");
    t.num(hwnd);
    // The window procedure gives the length, so a control may answer in its own way.
    return t.ret(static_cast<int>(send(hwnd, WM_GETTEXTLENGTH, 0, 0)));
}

HWND GetDlgItem(HWND dialog, int id) {
    tav::trace::Call t("GetDlgItem");
    t.num(dialog).num(id);
    Window* w = find(dialog);
    if (!w) return t.ret<HWND>(0);
    // Searches direct children only, in creation order, and the first match wins. Only the low 16
    // bits of the ids count, so 65535 finds a child with id -1.
    for (HWND c : w->children)
        if (Window* child = find(c);
            child && static_cast<int16_t>(child->id) == static_cast<int16_t>(id))
            return t.ret(c);
    return t.ret<HWND>(0);
}

int GetDlgCtrlID(HWND hwnd) {
    tav::trace::Call t("GetDlgCtrlID");
    t.num(hwnd);
    Window* w = find(hwnd);
    // Only a child has a control id; it is sign-extended from 16 bits, so 0xFFFF comes back as -1.
    return t.ret(w && w->is_child() ? static_cast<int>(static_cast<int16_t>(w->id)) : 0);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    tav::trace::Call t("LoadIcon");
    t.num(instance).resource(name);
    // A module carries no icon resources here, so a module's icon is never found.
    return t.ret<HICON>(0);
}
