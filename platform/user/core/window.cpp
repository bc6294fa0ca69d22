// Window classes and windows: registration, creation, destruction, showing, enabling, geometry
// and text. Activation and focus live in focus.cpp, the queue in message.cpp.
#include "window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "base/trace.h"
#include "focus.h"
#include "gdi/window_pixels.h"
#include "message.h"
#include "metrics.h"
#include "params.h"
#include "timer.h"
#include "paint.h"

namespace tav::user {
namespace {

// Keeps the window and class records in one store and works out the geometry of their frames.
// Other code holds handles and turns them into records with find. That must be done again after
// each message sent, because a window procedure may destroy any window, its own included. A class
// has to be added before make_window can use it, and its record must outlive its windows, which
// point to it. Destruction runs through destroy_tree, which sends the last messages before the
// record is freed.
struct Store {
    std::deque<WindowClass> classes;  // deque: pointers to classes stay valid
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> top_levels;  // topmost first
    HWND next_handle = 0x0010;
};

// Never destroyed: a run may end by exit() from deep inside a modal loop, and nothing that
// runs after that may find the windows gone.
Store& store() {
    static Store& s = *new Store;
    return s;
}

// Handles go up in steps of two from 0x0010 and start there again after wrapping round. Those
// still in use are passed over, and 0 is never given out, as it means no window.
HWND allocate_handle() {
    Store& s = store();
    for (;;) {
        HWND h = s.next_handle;
        s.next_handle = static_cast<HWND>(s.next_handle + 2);
        if (s.next_handle < 0x0010) s.next_handle = 0x0010;
        if (!s.windows.count(h)) return h;
    }
}

// Compares without regard to case for ASCII letters only: "Button" equals "BUTTON", while bytes
// from 0x80 up must be identical. The range check on letters is needed because setting bit 0x20
// also makes '[' equal to '{'.
bool same_name(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if (x != y && !(x < 0x80 && y < 0x80 && (x | 0x20) == (y | 0x20) && (x | 0x20) >= 'a' &&
                        (x | 0x20) <= 'z'))
            return false;
    }
    // Both names must end together, or "Edit" would match "EditBox".
    return i == a.size() && !b[i];
}

WindowClass* find_class_mutable(const char* name) {
    if (!name) return nullptr;
    for (WindowClass& c : store().classes)
        if (same_name(c.name, name)) return &c;
    return nullptr;
}

// Takes the handle out of both lists without asking which one holds it; removing an absent handle
// changes nothing.
void unlink(Window* w) {
    Store& s = store();
    if (Window* p = find(w->parent)) {
        auto& c = p->children;
        c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
    }
    auto& t = s.top_levels;
    t.erase(std::remove(t.begin(), t.end(), w->handle), t.end());
}

void destroy_tree(Window* w);

void destroy_children(Window* w) {
    // Works on a copy, since each destroyed child takes itself out of w->children. Each handle is
    // looked up again because a sibling's procedure may already have destroyed it.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        if (Window* c = find(k)) destroy_tree(c);
}

void destroy_tree(Window* w) {
    HWND h = w->handle;
    // Set before WM_DESTROY goes out, so that a procedure calling DestroyWindow on its own window
    // from there gets FALSE instead of starting over.
    w->destroyed = true;
    send(h, WM_DESTROY, 0, 0);
    // The parent hears WM_DESTROY before its children do, and WM_NCDESTROY after they are gone.
    if (Window* again = find(h)) destroy_children(again);
    if (find(h)) send(h, WM_NCDESTROY, 0, 0);
    if (Window* gone = find(h)) {
        kill_window_timers(h);
        remove_window_messages(h);
        forget_window(h);
        gdi::drop_window_pixels(h);
        // Needs the record for its parent, so it comes before the erase that frees it.
        unlink(gone);
        store().windows.erase(h);
    }
}

}  // namespace

Window* find(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& m = store().windows;
    auto it = m.find(hwnd);
    return it == m.end() ? nullptr : it->second.get();
}

bool is_class(const Window* w, ClassKind kind) { return w && w->cls && w->cls->kind == kind; }

const WindowClass* find_class(const char* name) { return find_class_mutable(name); }

// The system mark lets the class survive reset_windows and keeps call_proc from counting its
// procedure as module code. If the name is taken, the earlier class stays.
void register_system_class(const WindowClass& cls) {
    WindowClass c = cls;
    c.system = true;
    add_class(c);
}

WindowClass system_class(const char* name, ClassKind kind, WNDPROC proc, UINT style) {
    WindowClass c;
    c.name = name;
    c.kind = kind;
    c.style = style;
    c.proc = proc;
    c.cursor = kArrowCursor;
    return c;
}

const std::vector<HWND>& top_levels() { return store().top_levels; }

// Changes the stacking order and repaints, but does not activate. A child, an unknown handle or
// the window already on top is left alone.
void bring_to_top(HWND hwnd) {
    auto& t = store().top_levels;
    auto it = std::find(t.begin(), t.end(), hwnd);
    if (it == t.end() || it == t.begin()) return;
    t.erase(it);
    t.insert(t.begin(), hwnd);
    if (Window* w = find(hwnd)) invalidate(w, w->rect, true, true);
}

Window* top_level_of(Window* w) {
    while (w && w->is_child()) w = find(w->parent);
    return w;
}

// Follows parents only, so a hidden owner does not hide a popup. A null `w` gives true; callers
// check for it first.
bool really_visible(const Window* w) {
    for (; w; w = w->is_child() ? find(w->parent) : nullptr)
        if (!w->visible()) return false;
    return true;
}

// DS_MODALFRAME counts only for dialogs, as other classes give the low style bits meanings of
// their own.
int frame_thickness(DWORD style, bool dialog) {
    if ((style & WS_DLGFRAME) || (dialog && (style & DS_MODALFRAME))) return kDialogFrame;
    if (style & WS_BORDER) return kBorder;
    return 0;
}

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, and both must be set; a plain border
// is no caption.
int caption_height(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION ? kCaptionBand : 0; }

void recompute_client(Window* w) {
    int f = frame_thickness(w->style, is_class(w, ClassKind::dialog));
    Rect c{w->rect.left + f, w->rect.top + f + caption_height(w->style), w->rect.right - f,
           w->rect.bottom - f};
    // A window smaller than its frame gets an empty client area, not a negative one: 4 pixels wide
    // with a frame of 3, left 3 and right 1 become 3 and 3.
    if (c.right < c.left) c.right = c.left;
    if (c.bottom < c.top) c.bottom = c.top;
    w->client = c;
}

bool has_caption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

Rect caption_bar(const Window* w) {
    if (!has_caption(w)) return {};
    int f = frame_thickness(w->style, is_class(w, ClassKind::dialog));
    // The bar is one row shorter than the caption band, which leaves a row between it and the
    // client area.
    return {w->rect.left + f, w->rect.top + f, w->rect.right - f,
            w->rect.top + f + kCaptionBand - 1};
}

Rect system_menu_box(const Window* w) {
    if (!has_caption(w) || !(w->style & WS_SYSMENU)) return {};
    Rect bar = caption_bar(w);
    return {bar.left, bar.top, bar.left + bar.height(), bar.bottom};
}

LRESULT call_proc(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
    // Nothing reads `w` after the call, because the procedure may free it.
    WNDPROC proc = w->proc;
    if (!proc) return 0;
    if (w->cls && w->cls->system) return proc(w->handle, msg, wp, lp);
    trace::ModuleScope module_code;
    return proc(w->handle, msg, wp, lp);
}

void reset_windows() {
    Store& s = store();
    // Windows go before the classes they point to. No messages are sent.
    s.windows.clear();
    s.top_levels.clear();
    std::deque<WindowClass> system;
    for (const WindowClass& c : s.classes)
        if (c.system) system.push_back(c);
    s.classes = system;
    s.next_handle = 0x0010;
}

Window* make_window(const WindowClass* cls, LPCSTR title, DWORD style, Rect r, HWND parent,
                    HMENU menu) {
    auto w = std::make_unique<Window>();
    w->handle = allocate_handle();
    w->cls = cls;
    w->proc = cls->proc;
    w->text = title ? title : "";
    w->style = style;
    w->rect = r;
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = menu;
    } else {
        w->owner = parent ? top_level_of(find(parent))->handle : 0;
    }
    // The extra bytes are rounded up to whole elements of four: 5 bytes give (5 + 3) / 4 = 2, and
    // a negative count gives none.
    w->extra.assign(static_cast<size_t>(std::max(0, cls->window_extra) + 3) / 4, 0);
    recompute_client(w.get());
    Window* raw = w.get();
    store().windows[raw->handle] = std::move(w);
    // New windows start on top: last among a parent's children, first among the top-level windows.
    // A child needs a live parent here, which create_window checks.
    if (raw->is_child()) find(parent)->children.push_back(raw->handle);
    else store().top_levels.insert(store().top_levels.begin(), raw->handle);
    return raw;
}

// Refuses a name already in use, by a system class too, whatever its case.
bool add_class(const WindowClass& cls) {
    if (find_class_mutable(cls.name.c_str())) return false;
    store().classes.push_back(cls);
    return true;
}

// `w` is dangling once this returns.
void forget_window_tree(Window* w) { destroy_tree(w); }

}  // namespace tav::user
