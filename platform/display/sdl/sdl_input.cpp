#include "display/sdl/sdl_input.h"

#include <SDL_syswm.h>

#include "display/sdl/sdl_clock.h"
#include "display/sdl/sdl_keys.h"
#include "display/sdl/sdl_signals.h"
#include "display/sdl/sdl_window_manager.h"

namespace tav::display::sdl {
namespace {

Event make(EventKind kind) {
    Event event;
    event.kind = kind;
    return event;
}

// Takes the text input that SDL queued right behind a key press, if there is one.
int take_text_of_press(uint8_t* chars, int capacity) {
    SDL_Event next;
    // The peek covers every event type on purpose: text that stands behind some other event is not
    // credited to this key and reaches translate() by itself.
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 ||
        next.type != SDL_TEXTINPUT)
        return 0;
    // Removes the event just peeked at, so that translate() does not deliver the same text a
    // second time.
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return ansi_from_text_input(next.text.text, chars, capacity);
}

// Characters with no key press of their own (a composed or pasted text) come as presses of
// no key.
void push_characters(const uint8_t* chars, int count, uint8_t modifiers, EventRing& ready) {
    for (int i = 0; i < count; ++i) {
        Event event = make(EventKind::KeyDown);
        event.ch = chars[i];
        event.modifiers = modifiers;
        ready.push(event);
    }
}

void key_down(const SDL_KeyboardEvent& key, EventRing& ready) {
    Event event = make(EventKind::KeyDown);
    event.vk = vk_from_key(key.keysym.sym, key.keysym.scancode);
    event.modifiers = modifiers_from(key.keysym.mod);
    event.ch = control_char(event.vk, event.modifiers);
    uint8_t chars[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    const int count = take_text_of_press(chars, SDL_TEXTINPUTEVENT_TEXT_SIZE);
    int first = 0;
    // The press carries the first character and the rest follow as presses of no key: three
    // characters give one event with the key and chars[0], then two more. If control_char() has
    // already filled ch, first stays 0 and the whole text follows separately.
    if (count > 0 && event.ch == 0) event.ch = chars[first++];
    ready.push(event);
    push_characters(chars + first, count - first, event.modifiers, ready);
}

void key_up(const SDL_KeyboardEvent& key, EventRing& ready) {
    Event event = make(EventKind::KeyUp);
    event.vk = vk_from_key(key.keysym.sym, key.keysym.scancode);
    event.modifiers = modifiers_from(key.keysym.mod);
    ready.push(event);
}

bool button_of(Uint8 sdl_button, uint8_t* out) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: *out = kLeft; return true;
        case SDL_BUTTON_RIGHT: *out = kRight; return true;
        case SDL_BUTTON_MIDDLE: *out = kMiddle; return true;
        default: return false;  // the extra buttons have no Windows 3.1 message
    }
}

void pointer_event(EventKind kind, Uint32 window_id, int x, int y, uint8_t which,
                   InputState& state) {
    const DesktopWindow* w = state.windows->find_sdl(window_id);
    if (!w) return;
    Event event = make(kind);
    event.button = which;
    const Point p = state.windows->to_screen(*w, x, y);
    event.x = p.x;
    event.y = p.y;
    event.window = w->id;
    event.modifiers = modifiers_from(static_cast<Uint16>(SDL_GetModState()));
    const bool settling = state.settles && now_us() < state.settled_us;
    if (state.positions_to_find > 0 || settling) {
        const bool stale = state.stale_known && p.x == state.stale.x && p.y == state.stale.y;
        state.stale_known = state.stale_known && !stale;
        if (state.positions_to_find > 0 && !stale) --state.positions_to_find;
        Event found = event;
        found.kind = EventKind::PointerFound;
        state.ready.push(found);
        if (kind == EventKind::MouseMove) return;
    }
    state.ready.push(event);
}

void button(const SDL_MouseButtonEvent& b, InputState& state) {
    uint8_t which = 0;
    if (!button_of(b.button, &which)) return;
    // A press starts afresh: it is where the desktop says, in a window that stands still.
    if (b.type == SDL_MOUSEBUTTONDOWN) {
        if (DesktopWindow* w = state.windows->find_sdl(b.windowID)) w->moved_under_press = false;
    }
    const EventKind kind =
        b.type == SDL_MOUSEBUTTONDOWN ? EventKind::ButtonDown : EventKind::ButtonUp;
    pointer_event(kind, b.windowID, b.x, b.y, which, state);
}

void window_event(const SDL_WindowEvent& e, uint64_t now, InputState& state) {
    DesktopWindow* w = state.windows->find_sdl(e.windowID);
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (w) state.windows->desktop_focused(*w);
            if (state.focus.window_gained()) state.ready.push(make(EventKind::FocusBack));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST: state.focus.window_lost(now); break;
        case SDL_WINDOWEVENT_CLOSE:
            if (w && w->id) {
                Event event = make(EventKind::CloseWindow);
                event.window = w->id;
                state.ready.push(event);
            }
            break;
        case SDL_WINDOWEVENT_MOVED: {
            Event moved;
            if (w) state.windows->desktop_placed(*w, e.data1, e.data2);
            // XWayland places the pointer by where it believes our windows stand, which may
            // lag behind where the compositor shows them: after the desktop moved the saver's
            // window (into its full-screen place), the next position is found anew.
            if (w && w->covers_screen && state.settles) state.positions_to_find = 1;
            if (w && state.windows->desktop_moved(*w, e.data1, e.data2, &moved))
                state.ready.push(moved);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!w) break;
            if (w->id == 0) {
                paint_black(w->window);
            } else {
                w->upload_all = true;
                state.schedule->request(now);
            }
            break;
        default: break;
    }
}

// An X pointer event comes first as the window manager's event, and then as SDL's own, in the
// window's coordinates. The X event tells where the window stood as it happened, which SDL's
// move events may tell later or not at all (a window that the desktop puts below its bar before
// it gives it the full-screen state), so SDL's pointer event that follows is placed by it.
void x_event(const SDL_SysWMmsg& msg, InputState& state) {
    unsigned long x_window = 0;
    int x = 0;
    int y = 0;
    if (!x_pointer_event_place(msg, &x_window, &x, &y)) return;
    for (DesktopWindow& w : state.windows->all()) {
        if (w.window && x_window_of(w.window) == x_window) {
            state.windows->desktop_placed(w, x, y);
            return;
        }
    }
}

// What a window of another program still tells: a new size and its destruction (to the foreign
// window), exposures and size changes (to what is to be presented again).
void translate_for_given_window(const SDL_Event& event, uint64_t now, InputState& state) {
    // Comes before the filter because the window's destruction arrives as a system event, not as
    // an SDL_WINDOWEVENT.
    state.given->note(event, now);
    if (event.type != SDL_WINDOWEVENT) return;
    const Uint8 kind = event.window.event;
    if (kind == SDL_WINDOWEVENT_EXPOSED || kind == SDL_WINDOWEVENT_SIZE_CHANGED)
        window_event(event.window, now, state);
}

}  // namespace

void translate(const SDL_Event& event, uint64_t now, InputState& state) {
    if (state.given) {
        translate_for_given_window(event, now, state);
        return;
    }
    switch (event.type) {
        case SDL_KEYDOWN: key_down(event.key, state.ready); break;
        case SDL_KEYUP: key_up(event.key, state.ready); break;
        case SDL_TEXTINPUT: {
            uint8_t chars[SDL_TEXTINPUTEVENT_TEXT_SIZE];
            const int count =
                ansi_from_text_input(event.text.text, chars, SDL_TEXTINPUTEVENT_TEXT_SIZE);
            push_characters(chars, count, modifiers_from(static_cast<Uint16>(SDL_GetModState())),
                            state.ready);
            break;
        }
        case SDL_MOUSEMOTION:
            pointer_event(EventKind::MouseMove, event.motion.windowID, event.motion.x,
                          event.motion.y, 0, state);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: button(event.button, state); break;
        case SDL_WINDOWEVENT: window_event(event.window, now, state); break;
        case SDL_SYSWMEVENT: x_event(*event.syswm.msg, state); break;
        case SDL_QUIT: {
            Event quit = make(EventKind::Quit);
            quit.status = quit_status();
            state.ready.push(quit);
            break;
        }
        default: break;
    }
}

void check_focus(uint64_t now, InputState& state) {
    // SDL names a focus window only among the program's own, so null means that the focus is
    // elsewhere.
    if (state.focus.check(now, SDL_GetKeyboardFocus() != nullptr))
        state.ready.push(make(EventKind::FocusLost));
}

}  // namespace tav::display::sdl
