#include "wayland/wayland_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/png_image.h"
#include "support/temp_dir.h"

namespace tav::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The unprivileged user that a root test runs the compositor as.

std::string output_name(size_t index) { return "HEADLESS-" + std::to_string(index + 1); }

// The configuration: the outputs side by side (placed in logical pixels), XWayland, and a
// line that writes the sockets that sway gives its clients to a file once it runs.
std::string configuration(const std::filesystem::path& dir, const std::vector<Output>& outputs,
                          const std::string& extra) {
    std::ostringstream c;
    c << "xwayland enable\n";
    int x = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
        c << "output " << output_name(i) << " resolution " << outputs[i].width << "x"
          << outputs[i].height << " scale " << outputs[i].scale << " position " << x << " 0\n";
        x += outputs[i].width / outputs[i].scale;
    }
    c << extra << "\n";
    const std::string sockets = (dir / "sockets").string();
    c << "exec sh -c 'printf \"%s\\n%s\\n%s\\n\" \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\""
      << " > " << sockets << ".new && mv " << sockets << ".new " << sockets << "'\n";
    return c.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

long count_of(const std::string& text, const std::string& what) {
    long n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

bool wayland_tools_present(std::string* missing) {
    missing->clear();
    std::vector<std::string> tools = {"sway", "swaymsg", "grim", "wtype", "Xwayland"};
    if (geteuid() == 0) tools.push_back("setpriv");
    for (const std::string& tool : tools) {
        if (tool_on_path(tool)) continue;
        if (!missing->empty()) *missing += ", ";
        *missing += tool;
    }
    return missing->empty();
}

Compositor::Compositor(const std::filesystem::path& dir, const std::vector<Output>& outputs,
                       const std::string& config)
    : dir_(dir / "compositor") {
    drop_ = geteuid() == 0;
    uid_ = drop_ ? kNobody : geteuid();
    for (const Output& o : outputs) {
        layout_width_ += o.width / o.scale;
        layout_height_ = std::max(layout_height_, o.height / o.scale);
    }
    // The scratch folder is reachable (not readable) for the compositor's user; below it the
    // compositor's folder is its own, and its runtime folder its alone.
    chmod(dir.c_str(), 0711);
    std::filesystem::create_directories(dir_ / "runtime");
    std::filesystem::create_directories(dir_ / "home");
    {
        std::ofstream out(dir_ / "config");
        out << configuration(dir_, outputs, config);
    }
    give(dir_);
    chmod((dir_ / "runtime").c_str(), 0700);
    sway_ = std::make_unique<Process>(
        as_nobody_when_root({"sway", "-c", (dir_ / "config").string()}),
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
                                 "HOME=" + (dir_ / "home").string(), "WLR_BACKENDS=headless",
                                 "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size()),
                                 "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                                 "WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "XDG_CONFIG_HOME"},
        dir_ / "sway.log");
    const auto deadline = Clock::now() + kCompositorTimeout;
    std::vector<std::string> sockets;
    while (Clock::now() < deadline && sway_->running()) {
        sockets = lines_of(read_file(dir_ / "sockets"));
        if (sockets.size() == 3) break;
        std::this_thread::sleep_for(milliseconds(20));
    }
    if (sockets.size() != 3 || sockets[0].empty() || sockets[1].empty()) {
        error_ = "sway did not start within 10 s:\n" + read_file(dir_ / "sway.log");
        return;
    }
    wayland_display_ = sockets[0];
    x_display_ = sockets[1];
    ipc_socket_ = sockets[2];
}

void Compositor::stop() {
    if (sway_) sway_->send(SIGSTOP);
}

void Compositor::resume() {
    if (sway_) sway_->send(SIGCONT);
}

Compositor::~Compositor() {
    if (pointer_input_ >= 0) close(pointer_input_);
    if (pointer_ && !pointer_->wait(milliseconds(2000))) pointer_->kill_now();
    pointer_.reset();
    if (!sway_) return;
    sway_->send(SIGCONT);
    sway_->send(SIGTERM);
    if (!sway_->wait(milliseconds(5000))) sway_->kill_now();
}

void Compositor::give(const std::filesystem::path& path) const {
    if (drop_) give_to(uid_, path);
}

std::vector<std::string> Compositor::client_environment(bool wayland) const {
    return {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HOME=" + (dir_ / "home").string(),
            "DISPLAY=" + x_display_,
            wayland ? "WAYLAND_DISPLAY=" + wayland_display_ : std::string("WAYLAND_DISPLAY"),
            "SWAYSOCK=" + ipc_socket_,
            "XAUTHORITY", "SDL_VIDEODRIVER", "XDG_CONFIG_HOME"};
}

std::unique_ptr<Process> Compositor::start(const std::vector<std::string>& argv,
                                           const std::vector<std::string>& env,
                                           const std::filesystem::path& log) const {
    std::vector<std::string> environment = client_environment(true);
    // A variable that `env` sets or names alone (to unset it) replaces the compositor's own:
    // client_environment(false) leaves WAYLAND_DISPLAY out indeed.
    const auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::erase_if(environment, [&](const std::string& entry) {
        return std::any_of(env.begin(), env.end(),
                           [&](const std::string& change) { return name_of(change) == name_of(entry); });
    });
    environment.insert(environment.end(), env.begin(), env.end());
    return std::make_unique<Process>(as_nobody_when_root(argv), environment, log);
}

std::string Compositor::run(const std::vector<std::string>& argv, int* status) const {
    const std::filesystem::path out = dir_ / ("client-" + std::to_string(++runs_) + ".out");
    auto client = start(argv, {}, out);
    const std::optional<int> result = client->wait(milliseconds(10000));
    if (status) *status = result.value_or(-1);
    return read_file(out);
}

std::optional<Json> Compositor::tree() const {
    int status = 0;
    const std::string text = run({"swaymsg", "-s", ipc_socket_, "-r", "-t", "get_tree"}, &status);
    if (status != 0) return std::nullopt;
    return Json::parse(text);
}

std::vector<int> Compositor::window_rect(const std::string& name) const {
    const std::optional<Json> all = tree();
    const Json* node = all ? find_node(*all, name) : nullptr;
    if (!node) return {};
    const Json& r = (*node)["rect"];
    return {r["x"].integer(), r["y"].integer(), r["width"].integer(), r["height"].integer()};
}

std::vector<int> Compositor::wait_for_window(const std::string& name, milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    do {
        std::vector<int> rect = window_rect(name);
        if (rect.size() == 4 && rect[2] > 0 && rect[3] > 0) return rect;
        std::this_thread::sleep_for(milliseconds(50));
    } while (Clock::now() < deadline);
    return {};
}

std::optional<Image> Compositor::screenshot(const std::string& output, std::string* error) const {
    const std::filesystem::path file = dir_ / ("shot-" + std::to_string(runs_ + 1) + ".png");
    int status = 0;
    const std::string out = run({"grim", "-o", output, file.string()}, &status);
    if (status != 0) {
        *error = "grim failed with status " + std::to_string(status) + ": " + out;
        return std::nullopt;
    }
    Image shot;
    if (!read_png(file, &shot, error)) return std::nullopt;
    return shot;
}

bool Compositor::pointer(const std::string& command) {
    const std::filesystem::path log = dir_ / "pointer.log";
    if (!pointer_) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        std::vector<std::string> env = client_environment(true);
        pointer_ = std::make_unique<Process>(as_nobody_when_root({TAVELO_VIRTUAL_POINTER}), env,
                                             log, fds[0]);
        close(fds[0]);
        pointer_input_ = fds[1];
    }
    const std::string line = command + "\n";
    if (write(pointer_input_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return false;
    ++pointer_answers_;
    const auto deadline = Clock::now() + milliseconds(5000);
    do {
        const std::string answers = read_file(log);
        if (count_of(answers, "ok\n") + count_of(answers, "error ") >= pointer_answers_)
            return count_of(answers, "error ") == 0;
        std::this_thread::sleep_for(milliseconds(5));
    } while (Clock::now() < deadline && pointer_->running());
    return false;
}

bool Compositor::pointer_to(int x, int y) {
    return pointer("at " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(layout_width_) + " " + std::to_string(layout_height_));
}

bool Compositor::key(const std::string& name) {
    int status = 0;
    run({"wtype", "-s", "500", "-k", name}, &status);
    return status == 0;
}

const Json* find_node(const Json& node, const std::string& name) {
    if (node["name"].str() == name && node["type"].str() != "workspace") return &node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        const Json& list = node[children];
        for (size_t i = 0; i < list.size(); ++i)
            if (const Json* found = find_node(list[i], name)) return found;
    }
    return nullptr;
}

}  // namespace tav::testing
