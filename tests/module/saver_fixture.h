// Runs the saver module in this process on the headless display, with its trace collected.
#pragma once

#include <string>

#include "support/headless_platform.h"
#include "support/trace_lines.h"
#include "winapi.h"

extern const tav::res::ResourceTable tavelo_module_resources;

namespace tav::testing {

struct SaverRun {
    int status = -1;
    tav::testing::TraceLines trace;
    std::string ini_after;  // CONTROL.INI as the run left it
};

// Runs WinMain with a command line and a script in a platform of its own, which is stopped
// again before this returns; `ini` (when not empty) is written as CONTROL.INI first.
SaverRun run_saver(const std::string& command_line, const std::string& script,
                   const std::string& ini = "", int width = 640, int height = 480);

}  // namespace tav::testing
