// Bringing USER up and down around one run: an empty window list, the cursor in the middle of
// the screen, the message queue empty, and GDI told how to find a window's place on the screen.
#pragma once

namespace tav::user {

void start(int screen_width, int screen_height);
void stop();

}  // namespace tav::user
