// Pointers in message parameters. A 32-bit lParam cannot carry a pointer of this machine, so the
// platform's own messages that carry one (WM_GETTEXT, WM_SETTEXT) pass a token that stands for
// the pointer for as long as the message is being handled. The module never passes pointers this
// way: it sends WM_SETTEXT with a null lParam for "no text".
#pragma once

#include "winapi.h"

namespace tav::user {

// A token for `p`, valid until release_pointer_param. 0 for a null pointer.
LPARAM pointer_param(const void* p);
void release_pointer_param(LPARAM token);
// The pointer that a token stands for; nullptr for 0 or for anything that is not a live token.
void* param_pointer(LPARAM token);

// Sends a message whose lParam carries a pointer.
LRESULT send_with_pointer(HWND hwnd, UINT msg, WPARAM wp, const void* p);

}  // namespace tav::user
