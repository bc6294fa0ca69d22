// USER brought up for a run: the window core, the floors above it with their classes, and the
// display told what it may ask of USER. USER goes down again with stop() (user/core/system.h).
#pragma once

#include "user/core/system.h"

namespace tav::user {

// An empty window list, the cursor in the middle of the screen, the message queue empty; the
// platform's classes registered, the core handed the frame painter, and the display the queries.
void start(int screen_width, int screen_height, EndOfRun end_of_run = nullptr);

}  // namespace tav::user
