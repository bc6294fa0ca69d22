/*
 * Prepares runs of the saver, either inside the benchmark process or as a spawned child. A
 * BenchDirectory comes first: it writes the settings and puts the runtime directory into the
 * process environment, which run_program's child inherits through environ. BenchPlatform then
 * starts the platform on that directory, and run_win_main and make_saver_window work with the
 * module instance of the platform so started.
 */
#include "bench_platform.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "startup.h"
#include "shell/shell.h"

extern const tav::res::ResourceTable tavelo_module_resources;
extern char** environ;

namespace tav::bench {

BenchDirectory::BenchDirectory(int speed) {
    root_.write("windows/CONTROL.INI",
                "[Screen Saver.Tavelo]\nSpeed=" + std::to_string(speed) + "\n");
    // The instance lock trusts only a runtime directory that no one else can write.
    const std::string runtime = root_.file("runtime").string();
    mkdir(runtime.c_str(), 0700);
    // The 1 overwrites an earlier value, so the directory made last is the one in force for the
    // whole process.
    setenv("TAVELO_RUNTIME_DIR", runtime.c_str(), 1);
}

BenchPlatform::BenchPlatform(const BenchDirectory& dir, int width, int height,
                             const std::string& script) {
    platform::StartOptions start;
    start.display = "headless";
    start.display_options.width = width;
    start.display_options.height = height;
    start.display_options.script_text = script;
    start.windows_dir = dir.windows_dir();
    start.start_time = 1'000'000'000;
    start.resources = &tavelo_module_resources;
    started_ = platform::start(start, &error_);
}

BenchPlatform::~BenchPlatform() {
    // A failed start leaves nothing to stop; callers check started() before running anything.
    if (started_) platform::stop();
}

int BenchPlatform::run_win_main(const char* command_line) {
    // WinMain takes a writable char*, so it gets a copy rather than the caller's constant text.
    std::string text = command_line;
    return WinMain(platform::module_instance(), 0, text.data(), SW_SHOWNORMAL);
}

HWND make_saver_window(int width, int height) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.hInstance = platform::module_instance();
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = AppName;
    RegisterClass(&wc);
    hMainWindow = CreateWindow(AppName, AppName, WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0,
                               wc.hInstance, nullptr);
    if (hMainWindow) ClearScreen();
    return hMainWindow;
}

int run_program(const std::vector<std::string>& args, double* cpu_seconds) {
    const char* other = std::getenv("TAVELO_BENCH_PROGRAM");
    // An empty variable counts as unset.
    std::vector<std::string> words = {other && *other ? other : TAVELO_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `words`, which must not change or grow from here
    // until the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (cpu_seconds) {
        // For example, 1 s and 500,000 us give 1.5. A child ended by a signal still has its time
        // reported, but a failed spawn or wait leaves *cpu_seconds untouched.
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        *cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tav::bench
