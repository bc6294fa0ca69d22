// One run of the program: the platform's options are read, the platform started, the module's
// WinMain called with its command line, the platform stopped, and WinMain's result returned as
// the exit status. Faulty options and start-up failures give one line on standard error and
// status 2 before the module starts.
#pragma once

#include <string>

#include "resources/resource_table.h"
#include "winapi.h"

namespace tav::launcher {

using WinMainFn = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

int run_main(int argc, char** argv, WinMainFn win_main, const res::ResourceTable* resources);

// Creates `dir` and whatever parents it lacks, each with mode 0700. True when it exists as a
// directory afterwards.
bool make_directories(const std::string& dir, std::string* error);

// True when WinMain will run the saver for this command line: its first character, or the
// second behind "/" or "-", is the letter s.
bool is_saver_command_line(const std::string& command_line);

// The lines that a run without --display writes to standard error when no real screen can be
// opened, given the values of DISPLAY and WAYLAND_DISPLAY (null when unset): which display it
// looked for, and how to run headless instead. The run then ends with status 2 and writes nothing.
std::string no_display_message(const char* x11_display, const char* wayland_display);

}  // namespace tav::launcher
