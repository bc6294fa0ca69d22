// Window messages by name, as the trace and the tests show them: WM_CLOSE for 16, WM_USER+200
// for a private message, and the number itself for one that has no name here.
#pragma once

#include <string>

namespace tav::trace {

std::string message_name(unsigned msg);
// A bound of a GetMessage or PeekMessage filter: 0 (no filter), the names of the key and mouse
// ranges' ends (WM_KEYFIRST, WM_MOUSELAST), or any other message's name.
std::string message_filter_name(unsigned bound);

}  // namespace tav::trace
