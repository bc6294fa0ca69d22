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

// The script of the demonstration that runs when no display and no script were given.
std::string demo_script(bool saver, const std::string& snapshot_path);

}  // namespace tav::launcher
