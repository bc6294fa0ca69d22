#include "gnome/gnome_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/png_image.h"
#include "support/temp_dir.h"

namespace tav::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A system bus that answers and allows everything: the shell asks it for services that are
// not there (and goes on without them), but will not start without one. Without the
// eavesdropping allowed, its start stops midway, waiting on that bus.
std::string system_bus_configuration(const std::filesystem::path& socket) {
    return "<busconfig><type>system</type><listen>unix:path=" + socket.string() +
           "</listen><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "</policy></busconfig>\n";
}

// Run inside the session: writes down the session bus and the shell's process id (the shell
// is this shell's process, replaced), then becomes the shell.
std::string session_script(const std::filesystem::path& dir, int width, int height) {
    const std::string bus = (dir / "session-bus").string();
    return "echo \"$DBUS_SESSION_BUS_ADDRESS\" > " + bus + ".new && mv " + bus + ".new " + bus +
           "\necho $$ > " + (dir / "shell.pid").string() +
           "\nexec gnome-shell --headless --wayland --virtual-monitor " + std::to_string(width) +
           "x" + std::to_string(height) + "\n";
}

bool process_lives(pid_t pid) {
    return pid > 0 && std::filesystem::exists("/proc/" + std::to_string(pid));
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

bool wait_until(const std::function<bool()>& done, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        if (done()) return true;
        std::this_thread::sleep_for(milliseconds(20));
    } while (Clock::now() < deadline);
    return false;
}

long count_of(const std::string& text, const std::string& what) {
    long n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The number after `label` in xwininfo's report.
int field(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + label.size());
}

}  // namespace

bool gnome_tools_present(std::string* missing) {
    missing->clear();
    std::vector<std::string> tools = {"gnome-shell", "dbus-run-session", "dbus-daemon",
                                      "unshare", "gnome-screenshot", "xwininfo"};
    if (geteuid() == 0) tools.push_back("setpriv");
    for (const std::string& tool : tools) {
        if (tool_on_path(tool)) continue;
        if (!missing->empty()) *missing += ", ";
        *missing += tool;
    }
    return missing->empty();
}

GnomeShell::GnomeShell(const std::filesystem::path& dir, int width, int height)
    : dir_(dir / "shell") {
    drop_ = geteuid() == 0;
    uid_ = drop_ ? kNobody : geteuid();
    chmod(dir.c_str(), 0711);
    std::filesystem::create_directories(dir_ / "runtime");
    std::filesystem::create_directories(dir_ / "home");
    std::ofstream(dir_ / "system.conf") << system_bus_configuration(dir_ / "system-bus");
    std::ofstream(dir_ / "session.sh") << session_script(dir_, width, height);
    give(dir_);
    chmod((dir_ / "runtime").c_str(), 0700);
    if (!start_shell() || !find_xwayland()) return;
    if (!input("desktop")) {
        error_ = "the shell's remote input does not answer:\n" + read_file(dir_ / "input.log") +
                 read_file(dir_ / "shell.log");
    }
}

bool GnomeShell::start_shell() {
    system_bus_ = std::make_unique<Process>(
        as_nobody_when_root({"dbus-daemon", "--nofork",
                             "--config-file=" + (dir_ / "system.conf").string()}),
        std::vector<std::string>{}, dir_ / "system-bus.log");
    if (!wait_until([&] { return std::filesystem::exists(dir_ / "system-bus"); }, kShellTimeout)) {
        error_ = "the stand-in system bus did not start:\n" + read_file(dir_ / "system-bus.log");
        return false;
    }
    // The folder over /run/systemd needs a mount namespace: as root, one of its own, the
    // shell dropping to nobody inside it; otherwise, in a user namespace where this user
    // keeps the right to mount.
    const std::string hide = "[ ! -d /run/systemd ] || mount -t tmpfs tmpfs /run/systemd; exec ";
    // The shell gets its own environment, not the test's: some of the test's variables keep
    // it from offering its remote-desktop service.
    const std::string session = "env -i PATH=/usr/bin:/bin HOME=" + (dir_ / "home").string() +
                                " XDG_RUNTIME_DIR=" + (dir_ / "runtime").string() +
                                " DBUS_SYSTEM_BUS_ADDRESS=unix:path=" +
                                (dir_ / "system-bus").string() + " dbus-run-session -- sh " +
                                (dir_ / "session.sh").string();
    const std::string id = std::to_string(kNobody);
    const std::vector<std::string> argv =
        drop_ ? std::vector<std::string>{"unshare", "-m", "sh", "-c",
                                         hide + "setpriv --reuid=" + id + " --regid=" + id +
                                             " --clear-groups --pdeathsig KILL -- " + session}
              : std::vector<std::string>{"unshare", "-Ucm", "--keep-caps", "sh", "-c",
                                         hide + session};
    session_ = std::make_unique<Process>(argv, std::vector<std::string>{}, dir_ / "shell.log");
    const bool started = wait_until(
        [&] {
            session_bus_ = first_line(read_file(dir_ / "session-bus"));
            shell_pid_ = std::atoi(read_file(dir_ / "shell.pid").c_str());
            return (!session_bus_.empty() && shell_pid_ > 0) || !session_->running();
        },
        kShellTimeout);
    if (!started || session_bus_.empty()) {
        error_ = "the shell's session did not start:\n" + read_file(dir_ / "shell.log");
        return false;
    }
    return true;
}

// The shell starts XWayland on a display number of its choosing and writes its own process id
// into that display's lock file; the authority file lies in the runtime folder.
bool GnomeShell::find_xwayland() {
    const bool found = wait_until(
        [&] {
            for (int n = 0; n < 256 && x_display_.empty(); ++n) {
                const std::string lock = read_file("/tmp/.X" + std::to_string(n) + "-lock");
                if (!lock.empty() && std::atoi(lock.c_str()) == shell_pid_)
                    x_display_ = ":" + std::to_string(n);
            }
            for (const auto& entry : std::filesystem::directory_iterator(dir_ / "runtime")) {
                if (entry.path().filename().string().starts_with(".mutter-Xwaylandauth."))
                    x_authority_ = entry.path().string();
            }
            return (!x_display_.empty() && !x_authority_.empty()) || !process_lives(shell_pid_);
        },
        kShellTimeout);
    if (!found || x_display_.empty()) {
        error_ = "the shell started no XWayland within 20 s:\n" + read_file(dir_ / "shell.log");
        return false;
    }
    return true;
}

GnomeShell::~GnomeShell() {
    if (input_fd_ >= 0) close(input_fd_);
    if (input_ && !input_->wait(milliseconds(2000))) input_->kill_now();
    input_.reset();
    end_shell();
}

// The shell is the session's child: once it ends, dbus-run-session ends its session bus and
// itself; XWayland ends with the shell.
void GnomeShell::end_shell() {
    if (!session_) return;
    if (process_lives(shell_pid_)) {
        kill(shell_pid_, SIGTERM);
        if (!wait_until([&] { return !process_lives(shell_pid_); }, milliseconds(5000)))
            kill(shell_pid_, SIGKILL);
    }
    if (!session_->wait(milliseconds(5000))) session_->kill_now();
}

void GnomeShell::give(const std::filesystem::path& path) const {
    if (drop_) give_to(uid_, path);
}

std::vector<std::string> GnomeShell::client_environment() const {
    return {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HOME=" + (dir_ / "home").string(),
            "DISPLAY=" + x_display_,
            "XAUTHORITY=" + x_authority_,
            "DBUS_SESSION_BUS_ADDRESS=" + session_bus_,
            "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_CONFIG_HOME"};
}

std::string GnomeShell::wayland_display() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "runtime")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wayland-") && entry.is_socket()) return name;
    }
    return {};
}

std::unique_ptr<Process> GnomeShell::start(const std::vector<std::string>& argv,
                                           const std::vector<std::string>& env,
                                           const std::filesystem::path& log) const {
    std::vector<std::string> environment = client_environment();
    environment.insert(environment.end(), env.begin(), env.end());
    return std::make_unique<Process>(as_nobody_when_root(argv), environment, log);
}

std::string GnomeShell::run(const std::vector<std::string>& argv, int* status) const {
    const std::filesystem::path out = dir_ / ("client-" + std::to_string(++runs_) + ".out");
    auto client = start(argv, {}, out);
    const std::optional<int> result = client->wait(milliseconds(10000));
    if (!result) client->kill_now();
    if (status) *status = result.value_or(-1);
    return read_file(out);
}

bool GnomeShell::input(const std::string& command) {
    const std::filesystem::path log = dir_ / "input.log";
    if (!input_) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        input_ = std::make_unique<Process>(as_nobody_when_root({TAVELO_REMOTE_INPUT}),
                                           client_environment(), log, fds[0]);
        close(fds[0]);
        input_fd_ = fds[1];
    }
    const std::string line = command + "\n";
    if (write(input_fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return false;
    ++answers_;
    bool ok = false;
    wait_until(
        [&] {
            const std::string answers = read_file(log);
            const long errors = count_of(answers, "error ");
            ok = errors == 0 && count_of(answers, "ok\n") >= answers_;
            return ok || errors > 0 || !input_->running();
        },
        kShellTimeout);
    return ok;
}

std::vector<int> GnomeShell::x_window_rect(const std::string& name) const {
    int status = 0;
    const std::string report = run({"xwininfo", "-name", name}, &status);
    if (status != 0) return {};
    return {field(report, "Absolute upper-left X:"), field(report, "Absolute upper-left Y:"),
            field(report, "Width:"), field(report, "Height:")};
}

std::optional<Image> GnomeShell::screenshot(std::string* error) const {
    const std::filesystem::path file = dir_ / ("shot-" + std::to_string(runs_ + 1) + ".png");
    int status = 0;
    const std::string out = run({"gnome-screenshot", "-f", file.string()}, &status);
    Image shot;
    if (status != 0 || !read_png(file, &shot, error)) {
        *error = "gnome-screenshot failed with status " + std::to_string(status) + ": " + out;
        return std::nullopt;
    }
    return shot;
}

}  // namespace tav::testing
