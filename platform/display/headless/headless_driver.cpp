/*
 * Plays a script as if it were a desktop: script lines become input events, waits become steps of
 * a virtual clock, and the Driver table at the end hands these functions to the platform. One
 * State holds the whole run; open() builds it afresh and close() drops it. The script is pulled,
 * not pushed: wait_event reads the next line only when the queue is empty and no wait is in
 * progress. A bad line or the script's end leaves through end_run from deep inside that call, so
 * the platform gets no error back from wait_event.
 */
#include "display/headless/headless_driver.h"

#include <cstdio>
#include <cstdlib>

#include "base/diagnostics.h"
#include "base/files.h"
#include "base/trace.h"
#include "display/headless/headless_clock.h"
#include "display/headless/headless_dump.h"
#include "display/headless/headless_mouse.h"
#include "display/event_queue.h"
#include "display/headless/headless_script.h"
#include "display/headless/headless_snapshot.h"
#include "gdi/framebuffer.h"

namespace tav::display::headless {
namespace {

struct State {
    int width = 0;
    int height = 0;
    VirtualClock clock;
    EventQueue queue;
    Mouse mouse;
    Script script;
    bool cursor_visible = true;
    CursorShape cursor_shape = CursorShape::Arrow;
    std::vector<unsigned> beeps;  // every MessageBeep's sound, for the dump
};

State& state() {
    static State s;
    return s;
}

// Kept outside State, so that the resets in open() and close() leave the handler in place.
RunEndHandler run_end_handler = nullptr;

// The handler goes first and is expected to leave by itself; std::exit is reached when none is
// set.
[[noreturn]] void end_run(int status) {
    if (run_end_handler) run_end_handler(status);
    std::exit(status);
}

// Ends the run at a faulty script line. The trace is written out first, so that it shows how
// far the module got.
[[noreturn]] void fail_line(const std::string& message) {
    std::fprintf(stderr, "script line %d: %s\n", state().script.line_number(),
                 diag::printable(message).c_str());
    trace::report_failure();
    end_run(2);
}

[[noreturn]] void end_of_script() {
    std::fputs("script ended while the module was still running\n", stderr);
    // The status is 3 for a script that merely ran out, but 2 when trace::report_failure returns
    // true.
    end_run(trace::report_failure() ? 2 : 3);
}

// Ends the run unless the point is on the screen, so callers go on only with a good one. The right
// and bottom edges are outside: on a 640x480 screen 639 479 passes and 640 0 does not.
void require_on_screen(int x, int y) {
    const State& s = state();
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) {
        fail_line(std::to_string(x) + " " + std::to_string(y) + " is off the " +
                  std::to_string(s.width) + "x" + std::to_string(s.height) + " screen");
    }
}

void push_focus_event(EventKind kind) {
    Event event;
    event.kind = kind;
    state().queue.push(event);
}

void type_text(const std::string& text) {
    for (char c : text) {
        KeyStroke stroke;
        // The script reader has already refused text with characters that have no stroke.
        if (stroke_for_char(static_cast<uint8_t>(c), &stroke)) {
            queue_keystroke(stroke, &state().queue);
        }
    }
}

void click_control(int id) {
    Point center;
    const UserQueries& user = user_queries();
    // An unset query counts as a control that was not found, and either one ends the run, so
    // center is filled in when the click is made.
    if (!user.control_center || !user.control_center(id, &center)) {
        fail_line("no control with id " + std::to_string(id) + " in the active window");
    }
    state().mouse.click(center.x, center.y, kLeft, &state().queue);
}

// "dump -" writes the dump to standard output as one line, flushed at once, so that a program
// driving the run over a pipe reads one line for each dump it asked for.
void write_dump(const std::string& path) {
    const State& s = state();
    const UserQueries& user = user_queries();
    // Queries that are not set give a default cursor position and an empty window list, so a dump
    // can still be written.
    const Point cursor = user.cursor_position ? user.cursor_position() : Point{};
    const std::vector<WindowInfo> windows =
        user.describe_windows ? user.describe_windows() : std::vector<WindowInfo>{};
    DumpExtras extras;
    // Hiding wins over the shape: a hidden cursor is "none" whatever shape was set last, and that
    // shape is kept for when it shows again.
    extras.cursor_shape = !s.cursor_visible                      ? "none"
                          : s.cursor_shape == CursorShape::Move  ? "move"
                          : s.cursor_shape == CursorShape::IBeam ? "ibeam"
                                                                 : "arrow";
    // The list is copied and not emptied, so each dump repeats the beeps of the earlier ones and
    // adds the new.
    extras.beeps = s.beeps;
    const std::string text = format_dump(s.width, s.height, cursor, windows, &extras);
    if (path == "-") {
        const std::string line = one_line(text);
        // A short write and a failed flush both end the run, since a program reading the pipe
        // would otherwise wait for a line that does not come.
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
            std::fflush(stdout) != 0) {
            fail_line("cannot write the dump to standard output");
        }
        return;
    }
    std::string reason;
    if (!files::write_output_file(path, text, &reason)) {
        fail_line("cannot write " + diag::quoted(path) + ": " + reason);
    }
}

void run(const Command& command) {
    State& s = state();
    using Kind = Command::Kind;
    switch (command.kind) {
        // This only starts the wait. The clock moves later, in wait_event, where timers falling
        // due on the way can interrupt it.
        case Kind::Wait: s.clock.begin_wait(command.ms); break;
        case Kind::Key: queue_keystroke(command.key, &s.queue); break;
        case Kind::Type: type_text(command.text); break;
        case Kind::Move:
            require_on_screen(command.x, command.y);
            s.mouse.move(command.x, command.y, &s.queue);
            break;
        case Kind::Click:
            require_on_screen(command.x, command.y);
            s.mouse.click(command.x, command.y, command.button, &s.queue);
            break;
        case Kind::ClickControl: click_control(command.control_id); break;
        case Kind::Drag:
            require_on_screen(command.x, command.y);
            // Both ends are checked before the drag begins, so a bad second point leaves no
            // half-made drag in the queue.
            require_on_screen(command.x2, command.y2);
            s.mouse.drag(command.x, command.y, command.x2, command.y2, &s.queue);
            break;
        case Kind::Press:
        case Kind::Release:
            require_on_screen(command.x, command.y);
            s.mouse.press(command.x, command.y, command.kind == Kind::Press, &s.queue);
            break;
        case Kind::FocusLost: push_focus_event(EventKind::FocusLost); break;
        case Kind::FocusBack: push_focus_event(EventKind::FocusBack); break;
        case Kind::Snapshot: {
            std::string error;
            if (!write_snapshot(command.text, gdi::screen(), &error)) fail_line(error);
            break;
        }
        case Kind::Dump: write_dump(command.text); break;
    }
}

void run_next_line() {
    Command command;
    std::string error;
    // Error and End need no break, as fail_line and end_of_script do not return.
    switch (state().script.next(&command, &error)) {
        case Script::Next::Command: run(command); break;
        case Script::Next::Error: fail_line(error);
        case Script::Next::End: end_of_script();
    }
}

bool available() { return false; }

bool open(const Options& options, int* width, int* height, std::string* error) {
    if (options.width <= 0 || options.height <= 0) {
        *error = "the headless screen needs a positive size";
        return false;
    }
    // Standard input is read a line at a time as the run goes; a file is read whole at once,
    // so that a file that cannot be read is reported before the module starts.
    const bool from_stdin = options.script_path == "-";
    // The text given in the options is the script when no path is given; with "-" it is not used.
    std::string text = options.script_text;
    if (!options.script_path.empty() && !from_stdin &&
        !read_script_file(options.script_path, &text, error)) {
        return false;
    }
    State& s = state();
    // The reset comes after the checks that can fail, so a failed open leaves the state as it was,
    // and before the fields are set, as it would wipe them.
    s = State{};
    s.width = options.width;
    s.height = options.height;
    if (from_stdin) s.script.stream(stdin, "standard input");
    else s.script.load(std::move(text));
    // Unlike the mouse calls made for script lines, place() is given no queue: the cursor starts
    // in the middle (320, 240 on a 640x480 screen) without an input event.
    s.mouse.place({s.width / 2, s.height / 2});
    *width = s.width;
    *height = s.height;
    return true;
}

void close() { state() = State{}; }

uint64_t now_ms() { return state().clock.now(); }

// Returns true with an event, or false once the clock stands at the deadline. For example, with
// "wait 100" begun at 0 ms and a deadline of 55, the clock goes to 55 and the result is false with
// the wait still on. A next call with deadline 110 moves the clock to 100, ends the wait and runs
// the next line there.
bool wait_event(uint64_t deadline, Event* out) {
    State& s = state();
    // advance_toward needs a deadline later than now. Events already queued stay there for a later
    // call or for poll_event.
    if (deadline <= s.clock.now()) return false;
    for (;;) {
        // The queue is emptied before time moves or another line runs, so events are delivered at
        // the virtual time of the line that made them.
        if (s.queue.pop(out)) return true;
        if (s.clock.waiting()) {
            if (s.clock.advance_toward(deadline) == VirtualClock::Step::DeadlineReached) {
                return false;
            }
            continue;
        }
        // A line may queue several events or none, as a dump or a wait does, so the loop looks at
        // the queue and the clock again after it.
        run_next_line();
    }
}

// Neither reads the script nor moves the clock, so polling in a loop cannot use up the run.
bool poll_event(Event* out) { return state().queue.pop(out); }

// The screen lives in the framebuffer, which snapshots read directly; nothing to show.
void frame_changed(const ScreenPixels& /*screen*/, const DirtyArea& /*dirty*/) {}

// The cursor's state and the beeps are only noted here, for write_dump to report.
void show_cursor(bool visible) { state().cursor_visible = visible; }
void cursor_shape_changed(CursorShape shape) { state().cursor_shape = shape; }
void beep(unsigned sound) { state().beeps.push_back(sound); }

}  // namespace

void set_run_end_handler(RunEndHandler handler) { run_end_handler = handler; }

const Driver driver = {
    .name = "headless",
    .available = available,
    .open = open,
    .close = close,
    .now_ms = now_ms,
    .wait_event = wait_event,
    .poll_event = poll_event,
    .frame_changed = frame_changed,
    .show_cursor = show_cursor,
    .beep = beep,
    .cursor_shape_changed = cursor_shape_changed,
};

}  // namespace tav::display::headless
