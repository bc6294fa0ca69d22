/*
 * Runs one saver session in the calling process: starts a headless platform with the given script
 * and screen size, seeds CONTROL.INI, calls WinMain, then gathers exit status, trace and the
 * resulting CONTROL.INI.
 */
#include "saver_fixture.h"

#include <fstream>
#include <iterator>

#include "base/trace.h"

namespace tav::testing {
namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

SaverRun run_saver(const std::string& command_line, const std::string& script,
                   const std::string& ini, int width, int height) {
    SaverRun run;
    tav::testing::HeadlessOptions options;
    options.width = width;
    options.height = height;
    options.resources = &tavelo_module_resources;
    options.trace = &run.trace.lines;
    tav::testing::HeadlessPlatform platform(script, options);
    // The status stays -1 here, which tells callers that WinMain never ran.
    if (!platform.started()) return run;
    const std::string ini_path = platform.windows_dir() + "/CONTROL.INI";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // WinMain reads it.
    if (!ini.empty()) std::ofstream(ini_path) << ini;
    run.status = platform.run_win_main(WinMain, command_line);
    tav::trace::close();
    run.ini_after = read_text(ini_path);
    return run;
}

}  // namespace tav::testing
