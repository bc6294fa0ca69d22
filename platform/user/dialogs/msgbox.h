// Message boxes: MessageBox's work without the trace, for the platform's own messages.
#pragma once

#include "winapi.h"

namespace tav::user {

int message_box(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace tav::user
