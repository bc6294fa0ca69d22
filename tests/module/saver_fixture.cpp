#include "saver_fixture.h"

#include <fstream>
#include <memory>

#include "base/trace.h"

namespace tavtest {
namespace {

std::unique_ptr<tav::testing::HeadlessPlatform> g_platform;
std::vector<std::string> g_trace;

}  // namespace

int SaverRun::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : trace)
        if (line.rfind(prefix, 0) == 0) ++n;
    return n;
}

int SaverRun::find(const std::string& prefix, int from) const {
    for (int i = from; i < static_cast<int>(trace.size()); ++i)
        if (trace[static_cast<size_t>(i)].rfind(prefix, 0) == 0) return i;
    return -1;
}

SaverRun run_saver(const std::string& command_line, const std::string& script,
                   const std::string& ini, int width, int height) {
    tav::testing::HeadlessOptions options;
    options.width = width;
    options.height = height;
    options.resources = &tavelo_module_resources;
    options.trace = &g_trace;
    g_platform = std::make_unique<tav::testing::HeadlessPlatform>(script, options);
    SaverRun run;
    if (!g_platform->started()) return run;
    if (!ini.empty()) std::ofstream(g_platform->windows_dir() + "/CONTROL.INI") << ini;
    run.status = g_platform->run_win_main(WinMain, command_line);
    tav::trace::flush();
    run.trace = g_trace;
    return run;
}

std::string last_windows_dir() { return g_platform ? g_platform->windows_dir() : ""; }

}  // namespace tavtest
