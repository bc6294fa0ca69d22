// The headless display: a screen in memory, black at start with the cursor in its middle,
// virtual time that moves only when the script waits, and input from the script. It is used
// when asked for by name, and by default where no real screen is available.
//
// The clock starts at 0 ms. When the platform waits for input, queued events come first; then a
// `wait` in progress moves the clock to the platform's deadline (the next timer) or to the
// wait's end, whichever is first; then the next script line is run. A faulty line ends the
// process with status 2 and "script line N: ..." on standard error; a script that is used up
// while the platform still waits ends it with status 3. Without a script the script is empty,
// so a run ends with status 3 when the module first waits for input, unless it quit by itself.
#pragma once

#include "display/display.h"

namespace tav::display::headless {

extern const Driver driver;

// What ends the process at a faulty line or at the script's end, with status 2 or 3: std::exit
// unless a handler is set. A program that runs many runs in one process (the whole-program
// fuzzer) sets one that leaves the run by an exception; it must not return. Null restores exit.
using RunEndHandler = void (*)(int status);
void set_run_end_handler(RunEndHandler handler);

}  // namespace tav::display::headless
