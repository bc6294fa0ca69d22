// The outputs of the Wayland display and their places in the compositor's layout. Each
// output's logical place and size (in the pixels that the compositor gives surfaces and the
// pointer) come from xdg-output where the compositor offers it: wl_output.geometry gives every
// output the place 0,0 on some compositors, and its mode is in device pixels. Without
// xdg-output, the place is wl_output.geometry's and the size the mode over the output's scale.
#pragma once

#include <wayland-client.h>

#include <cstdint>

namespace tav::display::wayland {

struct Globals;
struct OutputInfo;
class PacedSurface;

// Binds the output of this global, adds it to the list and listens to it.
void add_output(Globals* g, wl_registry* registry, uint32_t name, uint32_t version);
// Binds the compositor's layout of outputs (zxdg_output_manager_v1) and asks it about every
// output, now and as they come.
void bind_output_layout(Globals* g, wl_registry* registry, uint32_t name, uint32_t version);
// Lets go of an output's objects.
void release_output(OutputInfo* o);

// The output's size in logical pixels.
int logical_width(const OutputInfo& o);
int logical_height(const OutputInfo& o);
// The scale of a desktop window's buffers: the largest of the outputs that the compositor
// shows its surface on, or, before it says, of all outputs (sharp wherever it lands); 1 where
// the compositor's surfaces take no buffer scale.
int window_scale(const Globals& g, const PacedSurface& surface);

}  // namespace tav::display::wayland
