// The seat's input on the Wayland display: the pointer over the saver's screens, in the
// module's screen pixels (on the other outputs beyond its edges, where USER passes it to the
// saver), its buttons, and the keyboard through its keymap (xkbcommon) into virtual-key codes
// and characters. A seat without a pointer, a keyboard or a usable keymap gives what it has:
// a keyboard whose keymap cannot be read types nothing.
//
// The compositor tells where the pointer is only once it is over one of our surfaces: the
// first position is EventKind::PointerFound, not a movement.
//
// The keyboard leaving all our surfaces (another program took it; with the layer shell's
// exclusive keyboard it does not happen) is EventKind::FocusLost, its return FocusBack, as on
// the SDL display; the keys held as it left are released then.
// Over the module's other windows (wayland_windows.h) the pointer is given in the module's
// screen pixels from the window's place there, with the window's handle; a left press on a
// window's caption goes to the compositor's move instead.
#pragma once

#include <wayland-client.h>

#include <vector>

#include "display/display.h"
#include "display/event_queue.h"
#include "display/focus_tracker.h"
#include "display/key_repeat.h"
#include "display/wayland/wayland_screens.h"

struct wl_cursor_theme;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace tav::display::wayland {

class DesktopWindows;

class SeatInput {
public:
    // Binds the compositor's first seat (none: no input at all) and listens to it.
    SeatInput(Globals* g, const SaverScreens* screens, EventQueue* ready);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    // The module's other windows, whose surfaces take the pointer too, and the seat's user.
    void set_windows(DesktopWindows* windows);
    wl_seat* seat() const { return seat_; }
    // Follows the seats that came and went: when ours goes, its keyboard leaves (a loss of
    // the focus unless another seat's keyboard comes to us soon), and the next seat offered,
    // now or later, is taken in its place.
    void follow_seats();

    // Shows or hides the pointer over our surfaces, and the shape that it shows there.
    void show_pointer(bool visible);
    void set_pointer_shape(CursorShape shape);

    // For the listeners.
    void capabilities(uint32_t caps);
    void pointer_at(wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy, bool entered,
                    uint32_t serial);
    void pointer_left();
    void button(uint32_t code, bool pressed, uint32_t serial);
    void keymap(uint32_t format, int fd, uint32_t size);
    void key(uint32_t code, bool pressed);
    void keyboard_entered(wl_surface* surface);
    void keyboard_left();
    // After the compositor's events are handled (`now_us` on the monotonic clock): the focus
    // gone from all of ours and not back within the settling time is a loss of the activation
    // (a move to a dialog being mapped is a leave now, an enter a moment later).
    void settle_focus(uint64_t now_us);
    // When settle_focus wants to look next, FocusTracker::kNone for never.
    uint64_t focus_check_due() const { return focus_.check_due(); }
    void modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
    void repeat_info(int32_t rate, int32_t delay_ms) { repeat_.set_rate(rate, delay_ms); }
    // After the compositor's events are handled: the repeats of a held key due by `now_ms`,
    // and when the next one is (KeyRepeat::kNone for none).
    void repeat_keys(uint64_t now_ms);
    uint64_t repeat_due_ms() const { return repeat_.due_ms(); }

private:
    uint8_t modifier_bits() const;
    uint32_t base_keysym(uint32_t keycode) const;
    void bind_seat(const SeatGlobal& seat);
    void drop_seat();
    void load_cursors();
    // Gives the pointer over our surface its image: none while hidden, else the shape's.
    void set_cursor_image(uint32_t serial);

    Globals* g_;
    wl_seat* seat_ = nullptr;
    uint32_t seat_name_ = 0;  // its global's
    const SaverScreens* screens_;
    EventQueue* ready_;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    uint32_t enter_serial_ = 0;
    wl_surface* keyboard_on_ = nullptr;  // the surface that has the keyboard
    bool ours_before_ = false;           // the program held the focus at the last settle_focus
    FocusTracker focus_;
    std::vector<uint8_t> held_;  // the virtual keys held down
    KeyRepeat repeat_;           // the compositor leaves repeating to its clients
    bool pointer_visible_ = true;
    CursorShape shape_ = CursorShape::Arrow;
    wl_cursor_theme* cursor_theme_ = nullptr;  // loaded when first needed
    wl_surface* cursor_surface_ = nullptr;
    bool found_ = false;        // the pointer's place is known
    bool over_screen_ = false;  // the pointer is over one of the saver's screens
    DesktopWindows* windows_ = nullptr;
    uint16_t over_window_ = 0;  // or the module's window that it is over
    Point over_origin_;         // and that window's place on the module's screen
    Point at_;                  // the pointer on the module's screen
};

}  // namespace tav::display::wayland
