// The help window that WinHelp opens (its work is in helpwnd.cpp, beside WinHelp itself).
#pragma once

namespace tav::user {

void register_help_classes();

}  // namespace tav::user
