#include "gnome/gnome_session.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/png_image.h"
#include "support/temp_dir.h"

namespace tav::testing {
namespace {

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

// The number after `label` in xwininfo's report.
int field(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + label.size());
}

}  // namespace

bool gnome_tools_present(std::string* missing) {
    *missing = missing_tools({"gnome-shell", "dbus-run-session", "dbus-daemon", "unshare",
                              "gnome-screenshot", "xwininfo"},
                             true);
    return missing->empty();
}

GnomeShell::GnomeShell(const std::filesystem::path& dir, int width, int height)
    : Session(dir / "shell", true), input_(TAVELO_REMOTE_INPUT, dir_ / "input.log") {
    chmod(dir.c_str(), 0711);
    std::filesystem::create_directories(dir_ / "runtime");
    std::filesystem::create_directories(dir_ / "home");
    // The shell warns once, in a notification over every window, that it cannot lock the screen
    // without its display manager, unless this file says that it has warned already; shown
    // while a test looks at the saver, it would lie over the saver's picture.
    const std::filesystem::path warned = dir_ / "home/.local/share/gnome-shell/lock-warning-shown";
    std::filesystem::create_directories(warned.parent_path());
    std::ofstream{warned};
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
        as_nobody_when_root(
            {"dbus-daemon", "--nofork", "--config-file=" + (dir_ / "system.conf").string()}),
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
    const std::string session =
        "env -i PATH=/usr/bin:/bin HOME=" + (dir_ / "home").string() +
        " XDG_RUNTIME_DIR=" + (dir_ / "runtime").string() +
        " DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (dir_ / "system-bus").string() +
        " dbus-run-session -- sh " + (dir_ / "session.sh").string();
    const std::string id = std::to_string(kNobody);
    const std::vector<std::string> argv =
        drops() ? std::vector<std::string>{"unshare", "-m", "sh", "-c",
                                           hide + "setpriv --reuid=" + id + " --regid=" + id +
                                               " --clear-groups --pdeathsig KILL -- " + session}
                : std::vector<std::string>{"unshare", "-Ucm", "--keep-caps",
                                           "sh",      "-c",   hide + session};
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
    input_.end();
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
    end_within(*session_, milliseconds(5000));
}

std::vector<std::string> GnomeShell::client_environment() const {
    return {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HOME=" + (dir_ / "home").string(),
            "DISPLAY=" + x_display_,
            "XAUTHORITY=" + x_authority_,
            "DBUS_SESSION_BUS_ADDRESS=" + session_bus_,
            "WAYLAND_DISPLAY",
            "SDL_VIDEODRIVER",
            "XDG_CONFIG_HOME"};
}

std::string GnomeShell::wayland_display() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "runtime")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wayland-") && entry.is_socket()) return name;
    }
    return {};
}

bool GnomeShell::input(const std::string& command) {
    return input_.send(*this, {}, command, kShellTimeout);
}

std::vector<int> GnomeShell::x_window_rect(const std::string& name) const {
    int status = 0;
    const std::string report = run({"xwininfo", "-name", name}, &status);
    if (status != 0) return {};
    return {field(report, "Absolute upper-left X:"), field(report, "Absolute upper-left Y:"),
            field(report, "Width:"), field(report, "Height:")};
}

std::optional<Image> GnomeShell::screenshot(std::string* error) const {
    const std::filesystem::path file = fresh_file("shot", ".png");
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
