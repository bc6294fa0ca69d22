// The Wayland display's connection to the compositor and the globals that it binds: the
// compositor, shared memory, the seat, the outputs with their places and sizes, and the shells
// that the saver's screens may take (the layer shell where the compositor offers it, else the
// desktop's own windows, xdg-shell), and the viewporter where offered. Outputs may come and go
// while the saver runs: the list follows them, and the saver's screens follow the list.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

struct wp_viewporter;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zxdg_decoration_manager_v1;
struct xdg_activation_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace tav::display::wayland {

struct OutputInfo {
    wl_output* output = nullptr;
    uint32_t name = 0;  // its global's
    bool done = false;  // its place and mode are known
    bool gone = false;  // the compositor took it away; forgotten once its screen is
    int x = 0;          // its place in the compositor's layout, in logical pixels
    int y = 0;
    bool laid_out = false;  // the layout (xdg-output) placed it, not wl_output.geometry
    int width = 0;          // its current mode, in device pixels
    int height = 0;
    int scale = 1;          // device pixels to a logical pixel each way (wl_output.scale)
    int logical_width = 0;  // its size in the layout (xdg-output); 0 until it says
    int logical_height = 0;
    zxdg_output_v1* layout = nullptr;  // where the compositor offers the layout
};

// A seat that the compositor offers, by its global's name.
struct SeatGlobal {
    uint32_t name = 0;
    uint32_t version = 0;
};

struct Globals {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    bool xrgb8888 = false;  // its buffers may be of XRGB8888, as ours are
    // The seats are bound (and destroyed) by their user (wayland_input.h), whose listener must
    // hear their first events: only their names are kept here, in the order they came.
    std::vector<SeatGlobal> seats;
    bool seats_changed = false;  // one came or went since the input looked
    xdg_wm_base* wm_base = nullptr;
    zwlr_layer_shell_v1* layer_shell = nullptr;
    wp_viewporter* viewporter = nullptr;
    zxdg_output_manager_v1* output_layout = nullptr;  // the outputs' logical places and sizes
    // For the module's other windows (wayland_windows.h), where offered: the choice of
    // client-side decoration, activation by token, and subsurfaces for menus.
    zxdg_decoration_manager_v1* decorations = nullptr;
    xdg_activation_v1* activation = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    // Whether the compositor keeps a window above the window set as its parent, so that a
    // click on an owner never hides what it owns. The compositors built on wlroots (sway,
    // cage) do not, and raise no window for an activation either; they are told apart by the
    // screen copy global that wlroots gives each of them and no other compositor offers.
    bool keeps_owned_above = true;
    // Whether the compositor repaints the bounding box of the damage of a frame and the frame
    // before once they hold more than 20 rectangles; wlroots does (told apart as above).
    bool repaints_box_of_many_rects = false;
    std::vector<OutputInfo> outputs;  // in the order the compositor announced them
    bool outputs_changed = false;     // one came, went or changed since the screens looked
};

// Connects to the compositor in WAYLAND_DISPLAY and binds the globals; false with `error` set
// when it cannot be reached or lacks what the saver needs (a compositor, shared memory, an
// output with a size, and one of the two shells).
bool connect(Globals* g, std::string* error);
void disconnect(Globals* g);
// What broke the connection, in words for the user: the protocol error that the compositor
// raised, with the interface and the object that it named, or the system's error.
std::string connection_error(wl_display* display);
// Lets go of the outputs that the compositor took away.
void forget_gone_outputs(Globals* g);

// True when the compositor in WAYLAND_DISPLAY can be reached and offers all that the module's
// windows need on it: a compositor, shared memory, an output with a size, the desktop's
// windows (xdg-shell) and a seat.
bool offers_everything();

}  // namespace tav::display::wayland
