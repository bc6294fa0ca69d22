// The end of a run that does not come from the module: the display went away or the process was
// asked to stop. The run ends at once, with the screen and the pointer given back.
#pragma once

namespace tav::user {

void request_end_of_run();

}  // namespace tav::user
