#include "support/headless_platform.h"

#include <cstdlib>
#include <filesystem>

#include "startup.h"
#include "base/trace.h"
#include "support/msg_log.h"

namespace tav::testing {

HeadlessPlatform::HeadlessPlatform(const std::string& script, const HeadlessOptions& options) {
    // Each platform's messages are its own: a test that runs after others in one process must
    // not see theirs.
    message_log().clear();
    std::filesystem::create_directory(dir_.file("windows"));
    // The instance lock trusts only a runtime directory that no one else can write.
    std::filesystem::create_directory(dir_.file("runtime"));
    std::filesystem::permissions(dir_.file("runtime"), std::filesystem::perms::owner_all);
    setenv("TAVELO_RUNTIME_DIR", dir_.file("runtime").c_str(), 1);

    platform::StartOptions start;
    start.display = "headless";
    start.display_options.width = options.width;
    start.display_options.height = options.height;
    start.display_options.script_text = script;
    start.windows_dir = windows_dir();
    start.start_time = options.start_time;
    start.resources = options.resources;
    started_ = platform::start(start, &error_);
    if (started_ && options.trace) trace::capture(options.trace);
}

HeadlessPlatform::~HeadlessPlatform() {
    if (started_) platform::stop();
}

int HeadlessPlatform::run_win_main(int (*win_main)(HINSTANCE, HINSTANCE, LPSTR, int),
                                   const std::string& command_line) {
    // WinMain takes a non-const LPSTR, so it gets a writable, terminated copy that lasts until it
    // returns.
    std::vector<char> text(command_line.begin(), command_line.end());
    text.push_back('\0');
    const HINSTANCE previous = platform::previous_instance();
    return win_main(platform::module_instance(), previous, text.data(), SW_SHOWNORMAL);
}

}  // namespace tav::testing
