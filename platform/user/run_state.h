// The end of a run that does not come from the module: the display went away or the process was
// asked to stop. The run ends at once, with the screen and the pointer given back.
#pragma once

namespace tav::user {

// Ends the process with `status` (128 + the signal when a signal asked for the end).
void request_end_of_run(int status = 0);

}  // namespace tav::user
