// Waiting for the X server to go: a display mode that waits after a start-up error (the daemon
// would start one that ends again at once) ends with the server rather than outliving it.
#pragma once

namespace tav::display::sdl {

// Holds the thread while a connection of its own to $DISPLAY's server stays open; returns
// when the server closes it (the server ended, or it reset), or at once when none can be made.
void wait_for_server_end();

}  // namespace tav::display::sdl
