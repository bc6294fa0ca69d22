#include "display/web/web_input.h"

#include <emscripten/emscripten.h>

#include "display/display_keys.h"
#include "kernel/cp1252.h"
#include "display/event_queue.h"

namespace tav::display::web {
namespace {

EventQueue& queue() {
    static EventQueue q;
    return q;
}

}  // namespace

uint8_t char_for_key(uint8_t vk, uint32_t key_char, uint8_t modifiers) {
    // Ctrl without Alt types control characters; Ctrl with Alt is AltGr, which types the key's
    // own character as the layout gives it.
    const bool ctrl_only = (modifiers & kCtrl) && !(modifiers & kAlt);
    if (!ctrl_only && key_char >= 0x20) {
        uint8_t ansi = 0;
        return kernel::ansi_from_unicode(key_char, &ansi) ? ansi : 0;
    }
    return control_char(vk, modifiers);
}

bool take_event(Event* out) { return queue().pop(out); }

void reset_input() { queue().clear(); }

}  // namespace tav::display::web

using namespace tav::display;

// Called by the page's script (web_library.js) for each input event while the display is open.
// `kind` is an EventKind; `key_char` the key's character as a code point, 0 for none.
extern "C" EMSCRIPTEN_KEEPALIVE void tavelo_web_event(int kind, int vk, int key_char, int modifiers,
                                                      int button, int x, int y) {
    Event event;
    event.kind = static_cast<EventKind>(kind);
    event.vk = static_cast<uint8_t>(vk);
    event.modifiers = static_cast<uint8_t>(modifiers);
    if (event.kind == EventKind::KeyDown) {
        event.ch = web::char_for_key(event.vk, static_cast<uint32_t>(key_char), event.modifiers);
    }
    event.button = static_cast<uint8_t>(button);
    event.x = x;
    event.y = y;
    web::queue().push(event);
}
