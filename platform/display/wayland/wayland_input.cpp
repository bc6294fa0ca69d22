#include "display/wayland/wayland_input.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include "display/display_keys.h"
#include "display/wayland/wayland_listeners.h"
#include "display/wayland/wayland_keys.h"
#include "display/wayland/wayland_windows.h"

namespace tav::display::wayland {
namespace {

SeatInput* of(void* data) { return static_cast<SeatInput*>(data); }

void seat_capabilities(void* data, wl_seat*, uint32_t caps) { of(data)->capabilities(caps); }
const wl_seat_listener kSeat = {.capabilities = seat_capabilities, .name = ignore};

void pointer_enter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                   wl_fixed_t y) {
    of(data)->pointer_at(surface, x, y, true, serial);
}
void pointer_leave(void* data, wl_pointer*, uint32_t, wl_surface*) { of(data)->pointer_left(); }
void pointer_motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    of(data)->pointer_at(nullptr, x, y, false, 0);
}
void pointer_button(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button,
                    uint32_t state) {
    of(data)->button(button, state == WL_POINTER_BUTTON_STATE_PRESSED, serial);
}
const wl_pointer_listener kPointer = {.enter = pointer_enter,
                                      .leave = pointer_leave,
                                      .motion = pointer_motion,
                                      .button = pointer_button,
                                      .axis = ignore,
                                      .frame = ignore,
                                      .axis_source = ignore,
                                      .axis_stop = ignore,
                                      .axis_discrete = ignore,
                                      .axis_value120 = ignore};

void keyboard_keymap(void* data, wl_keyboard*, uint32_t format, int fd, uint32_t size) {
    of(data)->keymap(format, fd, size);
}
void keyboard_enter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    of(data)->keyboard_entered(surface);
}
void keyboard_leave(void* data, wl_keyboard*, uint32_t, wl_surface*) { of(data)->keyboard_left(); }
void keyboard_key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    of(data)->key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
}
void keyboard_modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                        uint32_t locked, uint32_t group) {
    of(data)->modifiers(depressed, latched, locked, group);
}
void keyboard_repeat(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    of(data)->repeat_info(rate, delay);
}
const wl_keyboard_listener kKeyboard = {.keymap = keyboard_keymap,
                                        .enter = keyboard_enter,
                                        .leave = keyboard_leave,
                                        .key = keyboard_key,
                                        .modifiers = keyboard_modifiers,
                                        .repeat_info = keyboard_repeat};

Event make(EventKind kind) {
    Event e;
    e.kind = kind;
    return e;
}

}  // namespace

SeatInput::SeatInput(Globals* g, const SaverScreens* screens, EventQueue* ready)
    : g_(g), screens_(screens), ready_(ready) {
    xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    g_->seats_changed = false;
    if (!g_->seats.empty()) bind_seat(g_->seats[0]);
}

SeatInput::~SeatInput() {
    drop_seat();
    if (cursor_surface_) wl_surface_destroy(cursor_surface_);
    if (cursor_theme_) wl_cursor_theme_destroy(cursor_theme_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (xkb_) xkb_context_unref(xkb_);
}

void SeatInput::bind_seat(const SeatGlobal& seat) {
    seat_ = static_cast<wl_seat*>(
        wl_registry_bind(g_->registry, seat.name, &wl_seat_interface, seat.version));
    if (!seat_) return;
    seat_name_ = seat.name;
    wl_seat_add_listener(seat_, &kSeat, this);
    // A seat older than repeat_info leaves the rate to the client: the usual desktop default.
    if (seat.version < WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION) repeat_.set_rate(25, 600);
}

void SeatInput::drop_seat() {
    repeat_.stop();
    if (pointer_) wl_pointer_destroy(pointer_);
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    // No event of the seat may reach this object once it is gone.
    if (seat_) wl_seat_destroy(seat_);
    pointer_ = nullptr;
    keyboard_ = nullptr;
    seat_ = nullptr;
    seat_name_ = 0;
}

void SeatInput::set_windows(DesktopWindows* windows) {
    windows_ = windows;
    if (windows_) windows_->set_seat(seat_);
}

void SeatInput::follow_seats() {
    if (!g_->seats_changed) return;
    g_->seats_changed = false;
    const bool ours_left = std::none_of(g_->seats.begin(), g_->seats.end(),
                                        [&](const SeatGlobal& s) { return s.name == seat_name_; });
    if (seat_ && ours_left) {
        drop_seat();
        keyboard_left();
        pointer_left();
    }
    if (!seat_ && !g_->seats.empty()) bind_seat(g_->seats[0]);
    if (windows_) windows_->set_seat(seat_);
}

void SeatInput::capabilities(uint32_t caps) {
    const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
    const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointer, this);
        load_cursors();
    } else if (!pointer && pointer_) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        over_screen_ = false;
    }
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboard, this);
    } else if (!keyboard && keyboard_) {
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        repeat_.stop();
    }
}

void SeatInput::show_pointer(bool visible) {
    pointer_visible_ = visible;
    if (over_screen_ || over_window_) set_cursor_image(enter_serial_);
}

void SeatInput::set_pointer_shape(CursorShape shape) {
    shape_ = shape;
    if (over_screen_ || over_window_) set_cursor_image(enter_serial_);
}

namespace {

// The theme's cursor for a shape, by the names that cursor themes give it.
wl_cursor* cursor_for(wl_cursor_theme* theme, CursorShape shape) {
    static constexpr const char* kArrow[] = {"left_ptr", "default", nullptr};
    static constexpr const char* kMove[] = {"fleur", "move", "grabbing", nullptr};
    static constexpr const char* kIBeam[] = {"xterm", "text", nullptr};
    const char* const* names = shape == CursorShape::Move    ? kMove
                               : shape == CursorShape::IBeam ? kIBeam
                                                             : kArrow;
    for (; *names; ++names)
        if (wl_cursor* c = wl_cursor_theme_get_cursor(theme, *names)) return c;
    return shape == CursorShape::Arrow ? nullptr : cursor_for(theme, CursorShape::Arrow);
}

int cursor_size() {
    const char* size = std::getenv("XCURSOR_SIZE");
    const int n = size ? std::atoi(size) : 0;
    return n > 0 && n <= 256 ? n : 24;
}

}  // namespace

// The desktop's cursor theme (XCURSOR_THEME, XCURSOR_SIZE), which libwayland-cursor has built
// in when none is installed, and the surface that shows its cursors. They are loaded as the
// seat gains its pointer, not as the pointer first comes to one of our surfaces: reading a
// theme takes some milliseconds, and a press that follows the entry at once (on a caption, to
// drag the window) would wait for it. The compositor passes the pointer's movements on as
// movements over the window until the request to move it comes, so a move asked for late
// loses the first part of the drag.
void SeatInput::load_cursors() {
    if (!cursor_theme_ && g_->shm)
        cursor_theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), cursor_size(), g_->shm);
    if (!cursor_surface_ && g_->compositor)
        cursor_surface_ = wl_compositor_create_surface(g_->compositor);
}

// Over every surface of ours (the saver's screens, where the password prompt and its message
// boxes are drawn too, and the desktop windows) a surface of no cursor hides the pointer;
// otherwise it shows the shape's cursor from the theme (without any theme, the compositor's
// own stays). While the compositor moves a desktop window the pointer is not ours, and the
// compositor shows its own.
void SeatInput::set_cursor_image(uint32_t serial) {
    if (!pointer_) return;
    if (!pointer_visible_) {
        wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
        return;
    }
    load_cursors();
    wl_cursor* cursor = cursor_theme_ ? cursor_for(cursor_theme_, shape_) : nullptr;
    if (!cursor || cursor->image_count == 0 || !cursor_surface_) return;
    wl_cursor_image* image = cursor->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    wl_surface_attach(cursor_surface_, buffer, 0, 0);
    wl_surface_damage(cursor_surface_, 0, 0, static_cast<int32_t>(image->width),
                      static_cast<int32_t>(image->height));
    wl_surface_commit(cursor_surface_);
    wl_pointer_set_cursor(pointer_, serial, cursor_surface_, static_cast<int32_t>(image->hotspot_x),
                          static_cast<int32_t>(image->hotspot_y));
}

void SeatInput::pointer_at(wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy, bool entered,
                           uint32_t serial) {
    if (entered) {
        const SaverScreen* screen = screens_->find(surface);
        over_screen_ = screen != nullptr;
        over_window_ = 0;
        if (screen) over_origin_ = screen->origin;
        else if (windows_ && !windows_->find(surface, &over_window_, &over_origin_))
            over_window_ = 0;
        enter_serial_ = serial;
        if (over_screen_ || over_window_) set_cursor_image(serial);
    }
    if (!over_screen_ && !over_window_) return;
    at_ = {over_origin_.x + wl_fixed_to_int(sx), over_origin_.y + wl_fixed_to_int(sy)};
    Event e = make(found_ ? EventKind::MouseMove : EventKind::PointerFound);
    found_ = true;
    e.x = at_.x;
    e.y = at_.y;
    e.window = over_window_;
    e.modifiers = modifier_bits();
    ready_->push(e);
}

void SeatInput::pointer_left() {
    over_screen_ = false;
    over_window_ = 0;
}

void SeatInput::button(uint32_t code, bool pressed, uint32_t serial) {
    if (windows_) windows_->note_button(serial, over_window_);
    if (pressed && code == BTN_LEFT && over_window_ && windows_->pressed(over_window_, at_, serial))
        return;  // the compositor moves the window
    Event e = make(pressed ? EventKind::ButtonDown : EventKind::ButtonUp);
    if (code == BTN_LEFT) e.button = kLeft;
    else if (code == BTN_RIGHT) e.button = kRight;
    else if (code == BTN_MIDDLE) e.button = kMiddle;
    else return;
    e.x = at_.x;
    e.y = at_.y;
    e.window = over_window_;
    e.modifiers = modifier_bits();
    ready_->push(e);
}

namespace {

// The largest keymap taken: a real one is some tens of kilobytes; a size beyond this is a
// compositor's mistake, not a keymap.
constexpr uint32_t kMaxKeymapBytes = 4u << 20;

// The keymap's text, copied out of its file into memory of our own: the file is the
// compositor's, and one that shrinks while it is read must not fault in our parse, as a
// mapping of it would. Empty when it cannot be read whole.
std::string read_keymap(int fd, uint32_t size) {
    if (size == 0 || size > kMaxKeymapBytes) return {};
    std::string text;
    try {
        text.resize(size);
    } catch (const std::bad_alloc&) {
        return {};
    }
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, text.data() + got, size - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};  // an error, or the file is shorter than the compositor said
        got += static_cast<size_t>(n);
    }
    text.resize(strnlen(text.data(), text.size()));  // the text ends at its terminating zero
    return text;
}

}  // namespace

void SeatInput::keymap(uint32_t format, int fd, uint32_t size) {
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    state_ = nullptr;
    keymap_ = nullptr;
    repeat_.stop();
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && xkb_) {
        const std::string text = read_keymap(fd, size);
        if (!text.empty())
            keymap_ =
                xkb_keymap_new_from_buffer(xkb_, text.data(), text.size(),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    close(fd);
    // A keymap that cannot be read (an empty one, one that says more than its file holds, one
    // that is no keymap) leaves the keyboard typing nothing.
    if (keymap_) state_ = xkb_state_new(keymap_);
}

uint8_t SeatInput::modifier_bits() const {
    if (!state_) return 0;
    uint8_t bits = 0;
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0)
        bits |= kShift;
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0)
        bits |= kCtrl;
    if (xkb_state_mod_name_is_active(state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0)
        bits |= kAlt;
    return bits;
}

void SeatInput::key(uint32_t code, bool pressed) {
    if (!state_) return;
    const xkb_keycode_t keycode = code + 8;  // evdev codes, as xkbcommon numbers keys
    Event e = make(pressed ? EventKind::KeyDown : EventKind::KeyUp);
    e.vk = vk_from_keysyms(xkb_state_key_get_one_sym(state_, keycode), base_keysym(keycode));
    e.modifiers = modifier_bits();
    if (pressed) {
        e.ch = control_char(e.vk, e.modifiers);
        // Alt keeps the character, which makes the dialogs' Alt+letter mnemonics work; Ctrl's
        // characters are control_char's.
        if (!e.ch && !(e.modifiers & kCtrl))
            e.ch = ansi_from_unicode(xkb_state_key_get_utf32(state_, keycode));
    }
    // A key without a code or a character (a media key) is still a key: the saver ends on it.
    std::erase(held_, e.vk);
    if (pressed && e.vk) held_.push_back(e.vk);
    ready_->push(e);
    if (pressed) repeat_.pressed(code, e, xkb_keymap_key_repeats(keymap_, keycode));
    else repeat_.released(code);
}

// The key's symbol at the first level of its layout, without Shift or Caps Lock.
uint32_t SeatInput::base_keysym(uint32_t keycode) const {
    const xkb_keysym_t* syms = nullptr;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, keycode);
    if (layout == XKB_LAYOUT_INVALID) return XKB_KEY_NoSymbol;
    const int n = xkb_keymap_key_get_syms_by_level(keymap_, keycode, layout, 0, &syms);
    return n == 1 ? syms[0] : XKB_KEY_NoSymbol;
}

void SeatInput::repeat_keys(uint64_t now_ms) {
    Event e;
    if (repeat_.take(now_ms, &e)) ready_->push(e);
}

void SeatInput::keyboard_entered(wl_surface* surface) { keyboard_on_ = surface; }

void SeatInput::keyboard_left() {
    keyboard_on_ = nullptr;
    repeat_.stop();
    // No release comes for a key held as the keyboard left.
    for (const uint8_t vk : held_) {
        Event e = make(EventKind::KeyUp);
        e.vk = vk;
        ready_->push(e);
    }
    held_.clear();
}

// The program holds the desktop's focus while the keyboard is on one of its surfaces, or while
// the compositor calls one of its desktop windows active: sway takes the keyboard from a window
// for a moment when a virtual keyboard comes or goes, and does not always give it back, though
// the window stays the active one.
void SeatInput::settle_focus(uint64_t now_us) {
    const bool ours = keyboard_on_ || (windows_ && windows_->any_activated());
    if (ours && !ours_before_ && focus_.window_gained()) ready_->push(make(EventKind::FocusBack));
    if (!ours && ours_before_) focus_.window_lost(now_us);
    ours_before_ = ours;
    if (focus_.check(now_us, ours)) ready_->push(make(EventKind::FocusLost));
}

void SeatInput::modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

}  // namespace tav::display::wayland
