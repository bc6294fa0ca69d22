// Runs the saver module in this process on the headless display, with its trace collected, and
// answers questions about what the trace shows.
#pragma once

#include <string>
#include <vector>

#include "support/headless_platform.h"
#include "winapi.h"

extern const tav::res::ResourceTable tavelo_module_resources;

namespace tavtest {

struct SaverRun {
    int status = -1;
    std::vector<std::string> trace;
    std::string ini_after;  // CONTROL.INI as the run left it

    // How many trace lines begin with `prefix`.
    int count(const std::string& prefix) const;
    // The index of the first line beginning with `prefix` at or after `from`; -1 when none.
    int find(const std::string& prefix, int from = 0) const;
    bool has(const std::string& prefix) const { return find(prefix) >= 0; }
};

// Runs WinMain with a command line and a script in a platform of its own, which is stopped
// again before this returns; `ini` (when not empty) is written as CONTROL.INI first.
SaverRun run_saver(const std::string& command_line, const std::string& script,
                   const std::string& ini = "", int width = 640, int height = 480);

}  // namespace tavtest
