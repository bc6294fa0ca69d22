// Default window processing: what DefWindowProc does with the messages a window procedure
// leaves to it.
#pragma once

#include "winapi.h"

namespace tav::user {

LRESULT default_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace tav::user
