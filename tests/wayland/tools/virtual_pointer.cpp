// A pointer for the tests on a Wayland compositor, where no real mouse is plugged in: one
// virtual pointer device (the compositor's virtual-pointer protocol) that lives as long as the
// process, so that the seat keeps its pointer between commands, as a mouse stays plugged in.
// It reads one command a line from standard input and answers each with "ok" once the
// compositor has handled it (a round trip), "error ..." otherwise:
//
//   at X Y W H    the pointer to (X, Y) of the compositor's whole layout of W by H pixels
//   by DX DY      a movement by (DX, DY)
//   click B       press and release button B: left, right or middle
//   press B, release B
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t version) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat) {
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        g->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_virtual_pointer_manager_v1_interface, version < 1 ? version : 1));
    }
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry = {on_global, on_global_remove};

bool button_code(const std::string& name, uint32_t* code) {
    if (name == "left") *code = BTN_LEFT;
    else if (name == "right") *code = BTN_RIGHT;
    else if (name == "middle") *code = BTN_MIDDLE;
    else return false;
    return true;
}

// Milliseconds for the events' time stamps; the compositor only compares them.
uint32_t now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

bool run_command(zwlr_virtual_pointer_v1* pointer, const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "at") {
        uint32_t x = 0, y = 0, w = 0, h = 0;
        if (!(in >> x >> y >> w >> h) || w == 0 || h == 0) return false;
        zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, w, h);
    } else if (verb == "by") {
        double dx = 0, dy = 0;
        if (!(in >> dx >> dy)) return false;
        zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_double(dx),
                                       wl_fixed_from_double(dy));
    } else if (verb == "click" || verb == "press" || verb == "release") {
        std::string name;
        uint32_t code = 0;
        if (!(in >> name) || !button_code(name, &code)) return false;
        if (verb != "release")
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), code,
                                           WL_POINTER_BUTTON_STATE_PRESSED);
        if (verb == "click") zwlr_virtual_pointer_v1_frame(pointer);
        if (verb != "press")
            zwlr_virtual_pointer_v1_button(pointer, now_ms(), code,
                                           WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
        return false;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    return true;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_pointer: cannot connect to the compositor\n");
        return 2;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &g);
    wl_display_roundtrip(display);
    if (!g.manager) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
        return 2;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.manager, g.seat);
    wl_display_roundtrip(display);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("ready\n");
    for (std::string line; std::getline(std::cin, line);) {
        if (line.empty()) continue;
        if (!run_command(pointer, line)) {
            std::printf("error %s\n", line.c_str());
            continue;
        }
        if (wl_display_roundtrip(display) < 0) return 1;
        std::printf("ok\n");
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
