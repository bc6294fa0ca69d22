// A tiny Wayland compositor for the tests of odd seats, of outputs that come and go, and of a
// compositor that misbehaves: it offers what the saver needs to show (wl_compositor, wl_shm, a
// 640x480 output, and the layer shell unless told otherwise, the viewporter where told) and a
// seat made as the command line says, so that a client meets a seat, a keymap or a refusal
// that real compositors seldom give. It draws nothing; it writes what the client does to
// standard output, one line each, flushed:
//
//   listening NAME       its socket, in XDG_RUNTIME_DIR
//   buffer W H on N      a commit with a wl_shm buffer of W by H pixels attached, on a layer
//                        surface of output N (-1: none)
//   keyboard             a client took the seat's keyboard
//   layer on N           a client made a layer surface on output N
//
// and reads commands from standard input: "key" presses and releases one key (evdev KEY_A),
// "leave" takes the keyboard away from the client, "unseat" takes the seat away and "seat"
// offers a new one, "error" raises a protocol error on the client's surface, "move DX DY"
// moves the pointer by (DX, DY) over the client's first surface, "plug [W H]" adds an output
// (320x240 unless told) right of the others, "unplug N" takes output N away (closing the
// layer surfaces on it, as compositors do), and "close N" closes the layer surfaces on
// output N while it stays.
//
//   tavelo-test-seat-compositor --seat=none|pointer|keyboard|both
//       [--keymap=plain|no-keymap|empty|garbage|past-its-end|unmappable|shrinking] [--no-shell]
//       [--output=WxH] [--output-version=N] [--no-xrgb] [--release=once] [--viewporter]
//
// The first output is 640x480 unless --output says otherwise; --output-version offers the
// outputs at that version (1: without the done event); --no-xrgb offers shared memory of
// ARGB8888 pixels alone, which refuses every pool; --release=once releases the first buffer
// committed and holds every other one for ever; --viewporter offers the viewporter, which
// checks the sizes it is given.
// Keymaps: plain is a small keymap in which KEY_A types "a"; no-keymap says the format
// no_keymap; empty is a file of size 0; garbage is text that is no keymap; past-its-end says a
// size beyond the file's end; unmappable is a pipe, which cannot be mapped; shrinking is a file
// that keeps shrinking to nothing and growing back to its size, sent again with each of the
// client's first 50 commits ("keymap" says each).
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-server.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "viewporter-server-protocol.h"
#include "wlr-layer-shell-unstable-v1-server-protocol.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct OutputSize {
    int width, height;
};

struct Surface;

struct Server {
    wl_display* display = nullptr;
    std::vector<wl_global*> outputs;  // null once unplugged
    std::vector<OutputSize> sizes;    // each output's, in the order they were plugged
    int output_version = 2;
    wl_global* seat = nullptr;
    std::vector<Surface*> surfaces;
    bool pointer = false;
    bool keyboard = false;
    std::string keymap = "plain";
    int keymap_fd = -1;  // a shrinking keymap's, sent again and again
    int keymaps_sent = 0;
    bool release_once = false;  // releases the first buffer committed and holds the others
    bool released = false;
    std::vector<wl_resource*> pointers;
    std::vector<wl_resource*> keyboards;
    wl_resource* shown = nullptr;  // the first surface with a buffer: where input goes
    double x = kWidth / 2.0;
    double y = kHeight / 2.0;
};

Server g;

struct Surface {
    wl_resource* resource = nullptr;
    wl_resource* layer = nullptr;
    int output = -1;  // of the layer surface
    bool configured = false;
    bool closed = false;             // its layer surface was closed: it shows nothing more
    wl_resource* pending = nullptr;  // the buffer attached since the last commit
    std::vector<wl_resource*> frames;
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void destroy_resource(wl_client*, wl_resource* r) { wl_resource_destroy(r); }

// ---- what the seat gives: enters, keys, motion ----

void enter_keyboard(wl_resource* keyboard) {
    if (!g.shown || wl_resource_get_client(keyboard) != wl_resource_get_client(g.shown)) return;
    wl_array keys;
    wl_array_init(&keys);
    wl_keyboard_send_enter(keyboard, wl_display_next_serial(g.display), g.shown, &keys);
    wl_array_release(&keys);
}

void enter_pointer(wl_resource* pointer) {
    if (!g.shown || wl_resource_get_client(pointer) != wl_resource_get_client(g.shown)) return;
    wl_pointer_send_enter(pointer, wl_display_next_serial(g.display), g.shown,
                          wl_fixed_from_double(g.x), wl_fixed_from_double(g.y));
    if (wl_resource_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION)
        wl_pointer_send_frame(pointer);
}

const char kPlainKeymap[] =
    "xkb_keymap { xkb_keycodes { minimum = 8; maximum = 255; <AC01> = 38; };"
    " xkb_types { }; xkb_compat { };"
    " xkb_symbols { key <AC01> { [ a, A ] }; }; };";

// A keymap file that keeps shrinking to nothing and growing back while the client reads it.
int shrinking_keymap(uint32_t* size) {
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0) return -1;
    *size = 1 << 20;  // pages that vanish under a mapping of them, while they are read
    std::thread([fd, bytes = *size] {
        const std::string text =
            std::string(kPlainKeymap) + std::string(bytes - sizeof kPlainKeymap + 1, ' ');
        for (;;) {
            if (ftruncate(fd, 0) != 0) return;
            usleep(2000);
            if (pwrite(fd, text.data(), text.size(), 0) < 0) return;
            usleep(2000);
        }
    }).detach();
    // The client is told the size before the file has it: it grows under the client's eyes.
    return dup(fd);
}

// The keymap's descriptor and size, as the command line asks.
int keymap_fd(uint32_t* format, uint32_t* size) {
    *format = WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1;
    if (g.keymap == "no-keymap") {
        *format = WL_KEYBOARD_KEYMAP_FORMAT_NO_KEYMAP;
        *size = 0;
        return open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    if (g.keymap == "unmappable") {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return -1;
        close(ends[1]);
        *size = 4096;
        return ends[0];
    }
    std::string text;
    if (g.keymap == "shrinking") return shrinking_keymap(size);
    if (g.keymap == "plain") {
        text = kPlainKeymap;
        text.push_back('\0');
    } else if (g.keymap == "garbage") {
        text = std::string("}{ not a keymap \x01\x02\xff", 20);
        text.push_back('\0');
    } else if (g.keymap == "past-its-end") {
        text.assign(4096, 'x');  // a whole page, no end of text within it
    }
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return -1;
    *size = g.keymap == "past-its-end" ? 65536 : static_cast<uint32_t>(text.size());
    return fd;
}

void send_key() {
    const uint32_t time = 0;
    for (wl_resource* k : g.keyboards) {
        if (!g.shown || wl_resource_get_client(k) != wl_resource_get_client(g.shown)) continue;
        wl_keyboard_send_key(k, wl_display_next_serial(g.display), time, KEY_A,
                             WL_KEYBOARD_KEY_STATE_PRESSED);
        wl_keyboard_send_key(k, wl_display_next_serial(g.display), time, KEY_A,
                             WL_KEYBOARD_KEY_STATE_RELEASED);
    }
}

// The keyboard goes to another program, as a desktop's focus moves.
void send_leave() {
    for (wl_resource* k : g.keyboards) {
        if (!g.shown || wl_resource_get_client(k) != wl_resource_get_client(g.shown)) continue;
        wl_keyboard_send_leave(k, wl_display_next_serial(g.display), g.shown);
    }
}

void bind_output(wl_client* client, void* data, uint32_t version, uint32_t id);

void plug(OutputSize size) {
    const auto index = static_cast<intptr_t>(g.outputs.size());
    g.sizes.push_back(size);
    g.outputs.push_back(wl_global_create(g.display, &wl_output_interface, g.output_version,
                                         reinterpret_cast<void*>(index), bind_output));
}

void unplug(size_t index) {
    if (index >= g.outputs.size() || !g.outputs[index]) return;
    wl_global_destroy(g.outputs[index]);
    g.outputs[index] = nullptr;
    for (Surface* s : g.surfaces)
        if (s->layer && s->output == static_cast<int>(index))
            zwlr_layer_surface_v1_send_closed(s->layer);
}

void bind_seat(wl_client* client, void*, uint32_t version, uint32_t id);

// The seat goes (its global is removed, as when a seat is taken off the compositor), or a new one
// comes.
void unseat() {
    if (g.seat) wl_global_destroy(g.seat);
    g.seat = nullptr;
}

void seat() {
    if (!g.seat) g.seat = wl_global_create(g.display, &wl_seat_interface, 5, nullptr, bind_seat);
}

// A protocol error on the client's shown surface, as a compositor raises for a bad request.
void raise_error() {
    if (g.shown)
        wl_resource_post_error(g.shown, WL_SURFACE_ERROR_INVALID_SIZE, "told to refuse it");
}

// The layer surfaces on output N are closed while the output stays, as a compositor may do.
void close_surfaces(size_t index) {
    for (Surface* s : g.surfaces) {
        if (!s->layer || s->output != static_cast<int>(index) || s->closed) continue;
        s->closed = true;
        zwlr_layer_surface_v1_send_closed(s->layer);
    }
}

void send_motion(double dx, double dy) {
    g.x += dx;
    g.y += dy;
    for (wl_resource* p : g.pointers) {
        if (!g.shown || wl_resource_get_client(p) != wl_resource_get_client(g.shown)) continue;
        wl_pointer_send_motion(p, 0, wl_fixed_from_double(g.x), wl_fixed_from_double(g.y));
        if (wl_resource_get_version(p) >= WL_POINTER_FRAME_SINCE_VERSION) wl_pointer_send_frame(p);
    }
}

// "plug W H", or 320x240 for "plug" alone.
OutputSize plugged_size(std::istringstream& in) {
    int width = 0, height = 0;
    if (in >> width >> height) return {width, height};
    return {320, 240};
}

int on_command(int fd, uint32_t, void*) {
    static std::string pending;
    char chunk[256];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) {
        wl_display_terminate(g.display);
        return 0;
    }
    pending.append(chunk, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        std::istringstream in(pending.substr(0, end));
        std::string word;
        in >> word;
        double dx = 0, dy = 0;
        if (word == "key") send_key();
        else if (word == "leave") send_leave();
        else if (word == "unseat") unseat();
        else if (word == "seat") seat();
        else if (word == "error") raise_error();
        else if (word == "plug") plug(plugged_size(in));
        else if (word == "unplug" && in >> dx) unplug(static_cast<size_t>(dx));
        else if (word == "close" && in >> dx) close_surfaces(static_cast<size_t>(dx));
        else if (word == "move" && in >> dx >> dy) send_motion(dx, dy);
    }
    return 0;
}

// ---- the seat ----

void forget(std::vector<wl_resource*>& list, wl_resource* r) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == r) list.erase(list.begin() + static_cast<long>(i));
}

void pointer_gone(wl_resource* r) { forget(g.pointers, r); }
void keyboard_gone(wl_resource* r) { forget(g.keyboards, r); }

void set_cursor(wl_client*, wl_resource*, uint32_t, wl_resource*, int32_t, int32_t) {}
const struct wl_pointer_interface kPointer = {set_cursor, destroy_resource};
const struct wl_keyboard_interface kKeyboard = {destroy_resource};

void get_pointer(wl_client* client, wl_resource* seat, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(r, &kPointer, nullptr, pointer_gone);
    g.pointers.push_back(r);
    enter_pointer(r);
}

void get_keyboard(wl_client* client, wl_resource* seat, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(r, &kKeyboard, nullptr, keyboard_gone);
    g.keyboards.push_back(r);
    say("keyboard");
    uint32_t format = 0, size = 0;
    const int fd = keymap_fd(&format, &size);
    if (fd >= 0) wl_keyboard_send_keymap(r, format, fd, size);
    // A shrinking keymap is sent again with each of the client's commits (resend_keymap).
    if (g.keymap == "shrinking") g.keymap_fd = fd;
    else if (fd >= 0) close(fd);
    enter_keyboard(r);
}

void get_touch(wl_client* client, wl_resource*, uint32_t) {
    wl_client_post_implementation_error(client, "this seat has no touch");
}

const struct wl_seat_interface kSeat = {get_pointer, get_keyboard, get_touch, destroy_resource};

void bind_seat(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kSeat, nullptr, nullptr);
    uint32_t caps = 0;
    if (g.pointer) caps |= WL_SEAT_CAPABILITY_POINTER;
    if (g.keyboard) caps |= WL_SEAT_CAPABILITY_KEYBOARD;
    wl_seat_send_capabilities(r, caps);
    if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(r, "seat0");
}

// ---- the output ----

const struct wl_output_interface kOutput = {destroy_resource};

// The outputs stand side by side, in the order they were plugged.
OutputSize output_size(int index) { return g.sizes[static_cast<size_t>(index)]; }
int output_x(int index) {
    int x = 0;
    for (int i = 0; i < index; ++i) x += output_size(i).width;
    return x;
}

void bind_output(wl_client* client, void* data, uint32_t version, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kOutput, data, nullptr);
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(data));
    wl_output_send_geometry(r, output_x(index), 0, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "test", "test",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(r, WL_OUTPUT_MODE_CURRENT, output_size(index).width,
                        output_size(index).height, 60000);
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(r, 1);
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(r);
}

// ---- surfaces ----

Surface* of(wl_resource* r) { return static_cast<Surface*>(wl_resource_get_user_data(r)); }

void attach(wl_client*, wl_resource* r, wl_resource* buffer, int32_t, int32_t) {
    of(r)->pending = buffer;
}
void damage(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
void set_region(wl_client*, wl_resource*, wl_resource*) {}
void set_int(wl_client*, wl_resource*, int32_t) {}

void frame(wl_client* client, wl_resource* r, uint32_t id) {
    of(r)->frames.push_back(wl_resource_create(client, &wl_callback_interface, 1, id));
}

// The shrinking keymap again, at the pace of the client's frames, so that some of its reads meet
// the file short.
void resend_keymap() {
    if (g.keymap_fd < 0 || g.keymaps_sent >= 50) return;
    ++g.keymaps_sent;
    for (wl_resource* k : g.keyboards)
        wl_keyboard_send_keymap(k, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, g.keymap_fd, 1u << 20);
    say("keymap");
}

void commit(wl_client*, wl_resource* r) {
    Surface* s = of(r);
    resend_keymap();
    if (s->layer && !s->configured) {
        s->configured = true;
        const OutputSize size = output_size(s->output < 0 ? 0 : s->output);
        zwlr_layer_surface_v1_send_configure(s->layer, wl_display_next_serial(g.display),
                                             static_cast<uint32_t>(size.width),
                                             static_cast<uint32_t>(size.height));
    }
    if (s->pending && !s->closed) {
        if (wl_shm_buffer* shm = wl_shm_buffer_get(s->pending)) {
            say("buffer " + std::to_string(wl_shm_buffer_get_width(shm)) + " " +
                std::to_string(wl_shm_buffer_get_height(shm)) + " on " + std::to_string(s->output));
        }
        // Taken at once, as a compositor that copies the pixels takes them; with
        // --release=once, only the first one, and the others held for ever.
        if (!g.release_once || !g.released) wl_buffer_send_release(s->pending);
        g.released = true;
        s->pending = nullptr;
        if (!g.shown) {
            g.shown = r;
            for (wl_resource* k : g.keyboards) enter_keyboard(k);
            for (wl_resource* p : g.pointers) enter_pointer(p);
        }
    }
    for (wl_resource* f : s->frames) {
        wl_callback_send_done(f, 0);
        wl_resource_destroy(f);
    }
    s->frames.clear();
}

const struct wl_surface_interface kSurface = {destroy_resource, attach,     damage, frame,
                                              set_region,       set_region, commit, set_int,
                                              set_int,          damage,     nullptr};

void surface_gone(wl_resource* r) {
    Surface* s = of(r);
    if (g.shown == r) g.shown = nullptr;
    if (s->layer) wl_resource_set_user_data(s->layer, nullptr);
    std::erase(g.surfaces, s);
    for (wl_resource* f : s->frames) wl_resource_destroy(f);
    delete s;
}

void create_surface(wl_client* client, wl_resource* compositor, uint32_t id) {
    auto* s = new Surface;
    s->resource =
        wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(compositor), id);
    wl_resource_set_implementation(s->resource, &kSurface, s, surface_gone);
    g.surfaces.push_back(s);
}

void region_rect(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
const struct wl_region_interface kRegion = {destroy_resource, region_rect, region_rect};

void create_region(wl_client* client, wl_resource* compositor, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wl_region_interface, wl_resource_get_version(compositor), id);
    wl_resource_set_implementation(r, &kRegion, nullptr, nullptr);
}

const struct wl_compositor_interface kCompositor = {create_surface, create_region};

void bind_compositor(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kCompositor, nullptr, nullptr);
}

// ---- shared memory without XRGB8888 ----

// A wl_shm that offers ARGB8888 alone and refuses every pool: a client must not ask for one.
void refuse_pool(wl_client*, wl_resource* shm, uint32_t, int32_t, int32_t) {
    wl_resource_post_error(shm, WL_SHM_ERROR_INVALID_FORMAT, "this compositor takes no pools");
}
const struct wl_shm_interface kArgbOnlyShm = {refuse_pool};

void bind_argb_only_shm(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* r = wl_resource_create(client, &wl_shm_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kArgbOnlyShm, nullptr, nullptr);
    wl_shm_send_format(r, WL_SHM_FORMAT_ARGB8888);
}

// ---- the viewporter ----

// It checks what it is told as a compositor must (a size of nothing is an error) and does
// nothing with it: this compositor draws nothing.
void set_source(wl_client*, wl_resource* r, wl_fixed_t x, wl_fixed_t y, wl_fixed_t w,
                wl_fixed_t h) {
    const wl_fixed_t none = wl_fixed_from_int(-1);
    const bool unset = x == none && y == none && w == none && h == none;
    if (!unset && (x < 0 || y < 0 || w <= 0 || h <= 0))
        wl_resource_post_error(r, WP_VIEWPORT_ERROR_BAD_VALUE, "bad source");
}
void set_destination(wl_client*, wl_resource* r, int32_t w, int32_t h) {
    if (!(w == -1 && h == -1) && (w <= 0 || h <= 0))
        wl_resource_post_error(r, WP_VIEWPORT_ERROR_BAD_VALUE, "bad destination");
}
const struct wp_viewport_interface kViewport = {destroy_resource, set_source, set_destination};

void get_viewport(wl_client* client, wl_resource* viewporter, uint32_t id, wl_resource*) {
    wl_resource* r =
        wl_resource_create(client, &wp_viewport_interface, wl_resource_get_version(viewporter), id);
    wl_resource_set_implementation(r, &kViewport, nullptr, nullptr);
}
const struct wp_viewporter_interface kViewporter = {destroy_resource, get_viewport};

void bind_viewporter(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &wp_viewporter_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kViewporter, nullptr, nullptr);
}

// ---- the layer shell ----

void set_size(wl_client*, wl_resource*, uint32_t, uint32_t) {}
void set_uint(wl_client*, wl_resource*, uint32_t) {}
void set_margin(wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {}
void get_popup(wl_client*, wl_resource*, wl_resource*) {}
void layer_gone(wl_resource* r) {
    if (auto* s = static_cast<Surface*>(wl_resource_get_user_data(r))) s->layer = nullptr;
}

const struct zwlr_layer_surface_v1_interface kLayerSurface = {
    set_size,  set_uint, set_int,          set_margin, set_uint,
    get_popup, set_uint, destroy_resource, set_uint};

void get_layer_surface(wl_client* client, wl_resource* shell, uint32_t id, wl_resource* surface,
                       wl_resource* output, uint32_t, const char*) {
    wl_resource* r = wl_resource_create(client, &zwlr_layer_surface_v1_interface,
                                        wl_resource_get_version(shell), id);
    Surface* s = of(surface);
    s->layer = r;
    s->output =
        output ? static_cast<int>(reinterpret_cast<intptr_t>(wl_resource_get_user_data(output)))
               : 0;
    say("layer on " + std::to_string(s->output));
    wl_resource_set_implementation(r, &kLayerSurface, s, layer_gone);
}

const struct zwlr_layer_shell_v1_interface kLayerShell = {get_layer_surface};

void bind_layer_shell(wl_client* client, void*, uint32_t version, uint32_t id) {
    wl_resource* r =
        wl_resource_create(client, &zwlr_layer_shell_v1_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(r, &kLayerShell, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::string seat = "both";
    bool shell = true;
    OutputSize first{kWidth, kHeight};
    bool xrgb = true;
    bool viewporter = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--seat=", 0) == 0) seat = arg.substr(7);
        else if (arg.rfind("--keymap=", 0) == 0) g.keymap = arg.substr(9);
        else if (arg == "--no-shell") shell = false;
        else if (arg == "--no-xrgb") xrgb = false;
        else if (arg == "--release=once") g.release_once = true;
        else if (arg == "--viewporter") viewporter = true;
        else if (arg.rfind("--output-version=", 0) == 0)
            g.output_version = std::stoi(arg.substr(17));
        else if (std::sscanf(arg.c_str(), "--output=%dx%d", &first.width, &first.height) == 2)
            continue;
        else {
            std::fprintf(stderr, "seat compositor: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    g.pointer = seat == "pointer" || seat == "both";
    g.keyboard = seat == "keyboard" || seat == "both";
    g.display = wl_display_create();
    const char* socket = wl_display_add_socket_auto(g.display);
    if (!socket) {
        std::fprintf(stderr, "seat compositor: no socket in XDG_RUNTIME_DIR\n");
        return 2;
    }
    if (xrgb) wl_display_init_shm(g.display);
    else wl_global_create(g.display, &wl_shm_interface, 1, nullptr, bind_argb_only_shm);
    wl_global_create(g.display, &wl_compositor_interface, 4, nullptr, bind_compositor);
    plug(first);
    if (seat != "none") ::seat();
    if (shell)
        wl_global_create(g.display, &zwlr_layer_shell_v1_interface, 1, nullptr, bind_layer_shell);
    if (viewporter)
        wl_global_create(g.display, &wp_viewporter_interface, 1, nullptr, bind_viewporter);
    wl_event_loop_add_fd(wl_display_get_event_loop(g.display), STDIN_FILENO, WL_EVENT_READABLE,
                         on_command, nullptr);
    say(std::string("listening ") + socket);
    wl_display_run(g.display);
    wl_display_destroy_clients(g.display);
    wl_display_destroy(g.display);
    return 0;
}
