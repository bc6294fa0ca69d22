/*
 * Runs a private headless sway for a test and drives it from outside. The constructor writes the
 * configuration, starts sway and waits for the file in which sway reports its sockets; the names
 * read there feed client_environment() and tree(). Window queries go through tree() and
 * find_node(), while input goes through the virtual pointer or wtype. The layout size added up at
 * construction goes along with each pointer_to().
 */
#include "wayland/wayland_session.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/png_image.h"
#include "support/temp_dir.h"

namespace tav::testing {
namespace {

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
        // Positions count logical pixels, so the next output starts where the scaled width of this
        // one ends: after {1024, 768} and {800, 600, 2}, x is 1024 and then 1424.
        x += outputs[i].width / outputs[i].scale;
    }
    c << extra << "\n";
    const std::string sockets = (dir / "sockets").string();
    // The lines go to a second file that mv then renames, so the waiting constructor sees all of
    // them or none. A variable that is unset still gives its line, a blank one, and the count
    // stays at three.
    c << "exec sh -c 'printf \"%s\\n%s\\n%s\\n\" \"$WAYLAND_DISPLAY\" \"$DISPLAY\" \"$SWAYSOCK\""
      << " > " << sockets << ".new && mv " << sockets << ".new " << sockets << "'\n";
    return c.str();
}

// A blank line is kept as an empty string, and the newline at the end adds none: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

bool wayland_tools_present(std::string* missing) {
    *missing = missing_tools({"sway", "swaymsg", "grim", "wtype", "Xwayland"}, true);
    return missing->empty();
}

Compositor::Compositor(const std::filesystem::path& dir, const std::vector<Output>& outputs,
                       const std::string& config)
    : Session(dir / "compositor", true), pointer_(TAVELO_VIRTUAL_POINTER, dir_ / "pointer.log") {
    // The same whole-number division as in configuration(), so that the pointer's extent agrees
    // with the places sway was given.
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
        // The inner scope closes the stream, which writes the text out before sway reads it.
        std::ofstream out(dir_ / "config");
        out << configuration(dir_, outputs, config);
    }
    give(dir_);
    chmod((dir_ / "runtime").c_str(), 0700);
    // A bare name in the environment list leaves that variable out, so sway does not take over the
    // display or socket of the desktop that the test is started from.
    sway_ = std::make_unique<Process>(
        as_nobody_when_root({"sway", "-c", (dir_ / "config").string()}),
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
                                 "HOME=" + (dir_ / "home").string(), "WLR_BACKENDS=headless",
                                 "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size()),
                                 "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
                                 "WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK", "XDG_CONFIG_HOME"},
        dir_ / "sway.log");
    std::vector<std::string> sockets;
    wait_until(
        [&] {
            sockets = lines_of(read_file(dir_ / "sockets"));
            // An early end of sway also stops the wait, so a failed start need not use up the
            // whole timeout.
            return sockets.size() == 3 || !sway_->running();
        },
        kCompositorTimeout);
    // Three lines are not proof enough, since a display that is missing leaves its line blank. On
    // this path the socket members stay empty and error_ carries sway's log.
    if (sockets.size() != 3 || sockets[0].empty() || sockets[1].empty()) {
        error_ = "sway did not start within 10 s:\n" + read_file(dir_ / "sway.log");
        return;
    }
    wayland_display_ = sockets[0];
    x_display_ = sockets[1];
    ipc_socket_ = sockets[2];
}

void Compositor::freeze() {
    if (sway_) sway_->send(SIGSTOP);
}

void Compositor::thaw() {
    if (sway_) sway_->send(SIGCONT);
}

Compositor::~Compositor() {
    // The virtual pointer is a client of sway, so it ends while its compositor is still there.
    pointer_.end();
    thaw();
    if (sway_) stop(*sway_);
}

std::vector<std::string> Compositor::client_environment(bool wayland) const {
    return {"XDG_RUNTIME_DIR=" + (dir_ / "runtime").string(),
            "HOME=" + (dir_ / "home").string(),
            "DISPLAY=" + x_display_,
            wayland ? "WAYLAND_DISPLAY=" + wayland_display_ : std::string("WAYLAND_DISPLAY"),
            "SWAYSOCK=" + ipc_socket_,
            "XAUTHORITY",
            "SDL_VIDEODRIVER",
            "XDG_CONFIG_HOME"};
}

std::optional<Json> Compositor::tree() const {
    int status = 0;
    const std::string text = run({"swaymsg", "-s", ipc_socket_, "-r", "-t", "get_tree"}, &status);
    if (status != 0) return std::nullopt;
    return Json::parse(text);
}

std::vector<int> Compositor::window_rect(const std::string& name) const {
    // Holds the tree for the whole method, because `node` and `r` point into it.
    const std::optional<Json> all = tree();
    const Json* node = all ? find_node(*all, name) : nullptr;
    if (!node) return {};
    const Json& r = (*node)["rect"];
    return {r["x"].integer(), r["y"].integer(), r["width"].integer(), r["height"].integer()};
}

std::vector<int> Compositor::wait_for_window(const std::string& name, milliseconds timeout) const {
    std::vector<int> rect;
    wait_until(
        [&] {
            rect = window_rect(name);
            return rect.size() == 4 && rect[2] > 0 && rect[3] > 0;
        },
        timeout, milliseconds(50));
    // Checked again because the wait may have run out on a window that has no size yet: {0, 0, 0,
    // 0} becomes empty, and callers need to test for four numbers only.
    return rect.size() == 4 && rect[2] > 0 && rect[3] > 0 ? rect : std::vector<int>{};
}

std::optional<Image> Compositor::screenshot(const std::string& output, std::string* error) const {
    const std::filesystem::path file = fresh_file("shot", ".png");
    int status = 0;
    const std::string out = run({"grim", "-o", output, file.string()}, &status);
    // `error` is written through here, so it must not be null.
    if (status != 0) {
        *error = "grim failed with status " + std::to_string(status) + ": " + out;
        return std::nullopt;
    }
    Image shot;
    if (!read_png(file, &shot, error)) return std::nullopt;
    return shot;
}

bool Compositor::pointer(const std::string& command) {
    return pointer_.send(*this, {}, command, milliseconds(5000));
}

bool Compositor::pointer_to(int x, int y) {
    // The layout's size follows the place, which gives the place its scale: (500, 400) on one
    // 1024x768 output sends "at 500 400 1024 768".
    return pointer("at " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(layout_width_) + " " + std::to_string(layout_height_));
}

bool Compositor::drag(int x, int y, int dx, int dy, int steps) {
    if (!pointer_to(x, y) || !pointer("press left")) return false;
    std::this_thread::sleep_for(milliseconds(500));
    // Each move is relative to the last, so 10 steps of (10, 5) end (100, 50) from the press.
    const std::string by = "by " + std::to_string(dx) + " " + std::to_string(dy);
    for (int step = 0; step < steps; ++step)
        if (!pointer(by)) return false;
    return pointer("release left");
}

bool Compositor::key(const std::string& name) {
    int status = 0;
    run({"wtype", "-s", "500", "-k", name}, &status);
    return status == 0;
}

const Json* find_node(const Json& node, const std::string& name) {
    // A workspace of that name is passed over, but its children are still searched. The result
    // points into the caller's tree and is valid no longer than that.
    if (node["name"].str() == name && node["type"].str() != "workspace") return &node;
    // Depth first, a node before its children and tiled ones before floating ones; with duplicate
    // names the first in that order is returned.
    for (const char* children : {"nodes", "floating_nodes"}) {
        const Json& list = node[children];
        for (size_t i = 0; i < list.size(); ++i)
            if (const Json* found = find_node(list[i], name)) return found;
    }
    return nullptr;
}

}  // namespace tav::testing
