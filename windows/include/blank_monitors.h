// Black windows over the monitors that the saver window does not cover.
#ifndef TAVELO_BLANK_MONITORS_H
#define TAVELO_BLANK_MONITORS_H

#include <windows.h>

namespace tav::native {

// Covers every monitor that `hSaverWindow` does not reach into with a black window owned by it,
// which goes away with it. The black windows never take the activation; they hide the cursor,
// and hand every key and mouse message on to the saver window, which ends the saver on them
// as on its own.
void BlankOtherMonitors(HWND hSaverWindow);

}  // namespace tav::native

#endif
