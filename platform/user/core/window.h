// USER's window records: classes, windows, their handles, their places on the screen and the
// order in which the top-level windows lie over one another.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "winapi.h"

namespace tav::user {

// What a class is, for the few places that treat one kind of window apart, as Windows knows its
// own classes by their atoms. The module's classes are all `application`.
enum class ClassKind : uint8_t {
    application,
    dialog,
    menu,
    outline,  // the tracking outline of a window being moved
    button,
    static_text,
    edit,
    scrollbar,
    help_text,
};

// The class's own answer when a child of one of its windows takes the keyboard focus: a dialog
// makes the default push button follow the focus. Set by the floor that registers the class.
using ChildFocusedFn = void (*)(HWND parent, HWND child);

struct WindowClass {
    std::string name;
    ClassKind kind = ClassKind::application;
    ChildFocusedFn child_focused = nullptr;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    int window_extra = 0;
    bool system = false;  // the platform's own classes: their procedures are not module code
};

// Per-window private state of a control or a dialog; each kind derives its own.
struct WindowData {
    virtual ~WindowData() = default;
};

struct Window {
    HWND handle = 0;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    std::string text;
    DWORD style = 0;
    Rect rect;    // the whole window, screen pixels
    Rect client;  // the client area, screen pixels
    HWND parent = 0;
    HWND owner = 0;
    int id = 0;
    HFONT font = 0;
    bool created = false;    // WM_CREATE has returned
    bool destroyed = false;  // WM_DESTROY has been sent
    Rect update;             // screen pixels waiting for WM_PAINT
    bool erase = false;      // WM_ERASEBKGND owed with the next BeginPaint
    bool frame_dirty = false;
    bool transparent = false;  // statics and group boxes let the pointer through to what lies below
    std::vector<HWND> children;  // creation order; later children lie above earlier ones
    std::vector<LONG> extra;     // window words (cbWndExtra)
    std::unique_ptr<WindowData> data;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool is_child() const { return (style & WS_CHILD) != 0; }
};

Window* find(HWND hwnd);
// True when `w` is a window of that kind of class; false for no window.
bool is_class(const Window* w, ClassKind kind);
const WindowClass* find_class(const char* name);
// Registers one of the platform's own classes (dialogs, controls).
void register_system_class(const WindowClass& cls);
// The record of one of the platform's own classes, with the arrow cursor and no background
// brush (each of them paints all of its client area itself).
WindowClass system_class(const char* name, ClassKind kind, WNDPROC proc, UINT style = 0);

// The top-level windows, topmost first.
const std::vector<HWND>& top_levels();
void bring_to_top(HWND hwnd);

// The top-level window that a window belongs to (itself for a top-level window).
Window* top_level_of(Window* w);
// True when `w` and every ancestor is visible.
bool really_visible(const Window* w);
// The frame sizes that a style gives: the border on each side and the caption band.
int frame_thickness(DWORD style, bool dialog);
int caption_height(DWORD style);
void recompute_client(Window* w);
bool has_caption(const Window* w);
// The caption bar of a top-level window, in screen pixels; empty when it has none.
Rect caption_bar(const Window* w);
// The system-menu box at the left of a caption bar, in screen pixels; empty when there is none.
Rect system_menu_box(const Window* w);

// Calls a window procedure, marking the call as module code unless the class is the platform's.
LRESULT call_proc(Window* w, UINT msg, WPARAM wp, LPARAM lp);

// Creates a window's record and links it in; no message has been sent yet.
Window* make_window(const WindowClass* cls, LPCSTR title, DWORD style, Rect r, HWND parent,
                    HMENU menu);
// Sends WM_DESTROY and WM_NCDESTROY to a window and its children, then forgets them.
void forget_window_tree(Window* w);
bool add_class(const WindowClass& cls);
void reset_windows();

}  // namespace tav::user
