#include "sysmenu.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>

#include "defwnd.h"
#include "user/core/draw.h"
#include "user/core/focus.h"
#include "frame.h"
#include "gdi/font_layout.h"
#include "user/core/input.h"
#include "user/core/message.h"
#include "user/core/metrics.h"
#include "user/core/paint.h"
#include "user/core/syscolors.h"
#include "user/core/window_api.h"

namespace tav::user {
namespace {

struct Item {
    const char* text;
    const char* accelerator;
    UINT command;  // 0 for the separator
    bool enabled;
};

// The menu of a window that can be sized or minimised: everything that such a window's menu
// holds, with what this platform cannot do greyed.
constexpr Item kFullItems[] = {
    {"&Restore", "", SC_RESTORE, false},   {"&Move", "", SC_MOVE, true},
    {"&Size", "", SC_SIZE, false},         {"Mi&nimize", "", SC_MINIMIZE, false},
    {"Ma&ximize", "", SC_MAXIMIZE, false}, {"", "", 0, false},
    {"&Close", "Alt+F4", SC_CLOSE, true},
};
// A dialog's menu: it can be moved and closed, and nothing else.
constexpr Item kDialogItems[] = {
    {"&Move", "", SC_MOVE, true},
    {"&Close", "Alt+F4", SC_CLOSE, true},
};
constexpr int kSeparatorHeight = 8;
constexpr int kTextMargin = 16;  // left of the text and right of the accelerator
constexpr int kAcceleratorGap = 24;

using Items = std::span<const Item>;

Items items_for(const Window* owner) {
    const bool sized = owner->style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    return sized ? Items(kFullItems) : Items(kDialogItems);
}

struct MenuData : WindowData {
    Items items{kDialogItems};
    int selected = -1;
    bool escaped = false;  // closed by Escape: the window stays in menu mode
};

MenuData* menu_data(Window* w) {
    return is_class(w, ClassKind::menu) ? static_cast<MenuData*>(w->data.get()) : nullptr;
}

const MenuData* menu_data(const Window* w) {
    return is_class(w, ClassKind::menu) ? static_cast<const MenuData*>(w->data.get()) : nullptr;
}

Items items_of(const Window* menu) {
    const MenuData* d = menu_data(menu);
    return d ? d->items : Items{};
}

int count_of(const Window* menu) { return static_cast<int>(items_of(menu).size()); }

int item_height() { return gdi::font_height(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))) + 4; }

int height_of(const Item& item) { return item.command ? item_height() : kSeparatorHeight; }

// The item's band in the menu's client coordinates.
Rect item_rect(const Window* menu, int index) {
    Items items = items_of(menu);
    int top = 0;
    for (int i = 0; i < index; ++i) top += height_of(items[static_cast<size_t>(i)]);
    return {0, top, menu->client.width(), top + height_of(items[static_cast<size_t>(index)])};
}

int item_at(const Window* menu, Point client) {
    if (client.x < 0 || client.x >= menu->client.width()) return -1;
    Items items = items_of(menu);
    for (int i = 0; i < count_of(menu); ++i) {
        Rect r = item_rect(menu, i);
        if (client.y >= r.top && client.y < r.bottom)
            return items[static_cast<size_t>(i)].command ? i : -1;
    }
    return -1;
}

// The window's size for the items: the widest text and accelerator, and every item's band.
Rect menu_rect(Point at, Items items) {
    HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int text = 0, accelerator = 0, height = 0;
    for (const Item& item : items) {
        text = std::max(text, gdi::prefixed_text_width(dc, item.text, true));
        accelerator = std::max(accelerator, gdi::prefixed_text_width(dc, item.accelerator, false));
        height += height_of(item);
    }
    ReleaseDC(0, dc);
    int width = kTextMargin + text + kAcceleratorGap + accelerator + kTextMargin;
    return {at.x, at.y, at.x + width + 2 * kBorder, at.y + height + 2 * kBorder};
}

const Item& item_of(const Window* menu, int index) {
    return items_of(menu)[static_cast<size_t>(index)];
}

void paint_item(HDC dc, const Window* menu, int index, bool selected) {
    const Item& item = item_of(menu, index);
    Rect r = item_rect(menu, index);
    if (!item.command) {
        draw::hline(dc, r.left, r.right, r.top + r.height() / 2, colors::kWindowText);
        return;
    }
    draw::fill(dc, r, selected ? colors::kHighlight : colors::kWindow);
    COLORREF text = selected ? colors::kHighlightText : colors::kWindowText;
    SetTextColor(dc, item.enabled ? text : colors::kGrayText);
    int y = r.top + (r.height() - (item_height() - 4)) / 2;
    gdi::draw_prefixed_text(dc, kTextMargin, y, item.text, true);
    int width = gdi::prefixed_text_width(dc, item.accelerator, false);
    gdi::draw_prefixed_text(dc, r.right - kTextMargin - width, y, item.accelerator, false);
}

void paint(Window* w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w->handle, &ps);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    draw::fill(dc, {0, 0, w->client.width(), w->client.height()}, colors::kWindow);
    MenuData* d = menu_data(w);
    for (int i = 0; i < count_of(w); ++i) paint_item(dc, w, i, d && d->selected == i);
    EndPaint(w->handle, &ps);
}

LRESULT CALLBACK menu_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE: w->data = std::make_unique<MenuData>(); return TRUE;
        case WM_PAINT: paint(w); return 0;
        case WM_ERASEBKGND: return 1;
        default: return default_window_proc(hwnd, msg, wp, lp);
    }
}

void select(Window* menu, int index) {
    MenuData* d = menu_data(menu);
    if (!d || d->selected == index) return;
    d->selected = index;
    invalidate(menu, menu->client, false, false);
}

// The next item up or down from the highlighted one, round the ends, past the separator.
int step(const Window* menu, int from, int direction) {
    const int count = count_of(menu);
    int i = from;
    for (int n = 0; n < count; ++n) {
        i = ((i < 0 && direction < 0 ? 0 : i) + direction + count) % count;
        if (item_of(menu, i).command) return i;
    }
    return from;
}

int mnemonic_item(const Window* menu, int ch) {
    ch = std::toupper(ch);
    for (int i = 0; i < count_of(menu); ++i) {
        const char* amp = std::strchr(item_of(menu, i).text, '&');
        if (amp && std::toupper(static_cast<unsigned char>(amp[1])) == ch) return i;
    }
    return -1;
}

// What a key does in the open menu: the command chosen, or 0 with `*close` when it closes it.
UINT menu_key(Window* menu, const MSG& m, bool* close) {
    MenuData* d = menu_data(menu);
    int ch = static_cast<int>((static_cast<DWORD>(m.lParam) >> 16) & 0xFF);
    switch (m.wParam) {
        case VK_UP: select(menu, step(menu, d->selected, -1)); return 0;
        case VK_DOWN: select(menu, step(menu, d->selected, 1)); return 0;
        case VK_ESCAPE:
            d->escaped = true;
            *close = true;
            return 0;
        case VK_MENU: *close = true; return 0;
        case VK_RETURN:
            return d->selected >= 0 && item_of(menu, d->selected).enabled
                       ? item_of(menu, d->selected).command
                       : 0;
        case VK_F4:
            if (m.message == WM_SYSKEYDOWN) return SC_CLOSE;
            return 0;
        default: break;
    }
    if (int i = ch ? mnemonic_item(menu, ch) : -1; i >= 0) {
        select(menu, i);
        return item_of(menu, i).enabled ? item_of(menu, i).command : 0;
    }
    return 0;
}

Point client_point(const Window* menu) {
    Point p = cursor();
    return {p.x - menu->client.left, p.y - menu->client.top};
}

// Runs the open menu until a command is chosen or the menu is closed; the command, or 0.
UINT track(HWND owner, HWND menu, bool by_mouse, DWORD pressed_at) {
    UINT chosen = 0;
    run_platform_loop([&](const MSG& m) {
        Window* w = find(menu);
        if (!w || !find(owner)) return LoopStep::End;
        bool close = false;
        switch (m.message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN: chosen = menu_key(w, m, &close); break;
            case WM_MOUSEMOVE: select(w, item_at(w, client_point(w))); break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN: {
                if (item_at(w, client_point(w)) >= 0) break;
                // A second click on the box soon after the one that opened the menu closes the
                // window; any other click outside the menu closes the menu.
                bool on_box = system_menu_box(find(owner)).contains(cursor().x, cursor().y);
                if (on_box && by_mouse && m.time - pressed_at <= kDoubleClickMs) chosen = SC_CLOSE;
                close = true;
                break;
            }
            // An item is chosen when the button comes up over it, also after a press on the box
            // that was dragged down into the menu.
            case WM_LBUTTONUP: {
                int i = item_at(w, client_point(w));
                if (i >= 0 && item_of(w, i).enabled) chosen = item_of(w, i).command;
                break;
            }
            default:
                // Input is the menu's while it is open; everything else goes on as before.
                if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) break;
                if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) break;
                return LoopStep::Pass;
        }
        return chosen || close ? LoopStep::End : LoopStep::Used;
    });
    return chosen;
}

HWND g_highlighted_box = 0;  // the window in menu mode

void highlight_box(HWND hwnd, bool on) {
    g_highlighted_box = on ? hwnd : 0;
    if (Window* w = find(hwnd)) invalidate_frame(w);
}

}  // namespace

void register_menu_class() {
    register_system_class(system_class(kMenuClassName, ClassKind::menu, menu_proc, CS_SAVEBITS));
}

bool system_box_highlighted(const Window* w) { return w && w->handle == g_highlighted_box; }

namespace {

// Opens the window's system menu, its box shown inverted while the menu is open, and runs it
// until a command is chosen (posted to the window) or the menu closes; true when Escape closed
// it, which leaves the window in menu mode.
bool open_system_menu(HWND hwnd, bool by_keyboard, DWORD pressed_at) {
    Window* owner = find(hwnd);
    if (!owner || !(owner->style & WS_SYSMENU)) return false;
    Rect box = system_menu_box(owner);
    const Items items = items_for(owner);
    Rect r = menu_rect({box.left, box.bottom + 1}, items);
    HWND menu = create_window(kMenuClassName, "", WS_POPUP | WS_BORDER, r.left, r.top, r.width(),
                              r.height(), hwnd, 0);
    Window* w = find(menu);
    if (!w) return false;
    if (MenuData* d = menu_data(w)) d->items = items;
    show_window(w, true, false);
    bring_to_top(menu);
    highlight_box(hwnd, true);
    if (by_keyboard) select(w, step(w, -1, 1));
    HWND captured = capture_window();
    set_capture(menu);
    UINT chosen = track(hwnd, menu, !by_keyboard, pressed_at);
    const bool escaped = find(menu) && menu_data(find(menu))->escaped;
    set_capture(captured);
    destroy_window(menu);
    highlight_box(hwnd, false);
    if (chosen && find(hwnd)) post(hwnd, WM_SYSCOMMAND, chosen, 0);
    return escaped && !chosen && find(hwnd);
}

// Menu mode: the box highlighted for the keyboard until a key opens the menu (true) or leaves
// the mode (false).
bool menu_mode_opens_menu(HWND hwnd) {
    Window* owner = find(hwnd);
    if (!owner || system_menu_box(owner).empty() || hwnd != active_window()) return false;
    highlight_box(hwnd, true);
    bool open = false;
    run_platform_loop([&](const MSG& m) {
        if (!find(hwnd) || active_window() != hwnd) return LoopStep::End;
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
            const bool press = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN ||
                               m.message == WM_MBUTTONDOWN;
            return press ? LoopStep::End : LoopStep::Used;
        }
        if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) return LoopStep::Pass;
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return LoopStep::Used;
        switch (m.wParam) {
            case VK_DOWN:
            case VK_UP:
            case VK_RETURN:
            case VK_SPACE: open = true; return LoopStep::End;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10: return LoopStep::End;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_SHIFT:
            case VK_CONTROL: return LoopStep::Used;
            default:
                // No menu bar holds an item of that mnemonic.
                MessageBeep(0);
                return LoopStep::Used;
        }
    });
    highlight_box(hwnd, false);
    return open && find(hwnd);
}

}  // namespace

void run_system_menu(HWND hwnd, bool by_keyboard, DWORD pressed_at) {
    if (open_system_menu(hwnd, by_keyboard, pressed_at)) run_menu_mode(hwnd);
}

// Escape in the open menu comes back here, so that menu and mode take turns in one loop.
void run_menu_mode(HWND hwnd) {
    while (menu_mode_opens_menu(hwnd) && open_system_menu(hwnd, true, 0)) {}
}

void describe_menu_items(const Window* menu, std::vector<display::ControlInfo>& out) {
    const MenuData* d = menu_data(menu);
    if (!d) return;
    for (int i = 0; i < count_of(menu); ++i) {
        const Item& item = item_of(menu, i);
        if (!item.command) continue;
        display::ControlInfo info;
        info.id = static_cast<int>(item.command);
        info.cls = "menuitem";
        info.text = item.text;
        info.rect = item_rect(menu, i).offset(menu->client.left, menu->client.top);
        info.visible = true;
        info.enabled = item.enabled;
        info.focus = d->selected == i;
        out.push_back(info);
    }
}

}  // namespace tav::user
