// USER's start and end around a run: the state brought up and down again, the end of a run that
// does not come from the module, and a new screen size that runs the module afresh.
#include "system.h"

#include <cstdlib>

#include "base/trace.h"
#include "controls.h"
#include "dialog.h"
#include "edit_text.h"
#include "display/display.h"
#include "display_queries.h"
#include "focus.h"
#include "gdi/window_pixels.h"
#include "helpwnd.h"
#include "input.h"
#include "message.h"
#include "metrics.h"
#include "paint.h"
#include "sysmenu.h"
#include "timer.h"
#include "window_move.h"
#include "window.h"
#include "window_dc_place.h"

namespace tav::user {
namespace {

EndOfRun g_end_of_run = nullptr;

struct ScreenSize {
    bool asked = false;
    int width = 0;
    int height = 0;
} g_new_size;

}  // namespace

void start(int width, int height, EndOfRun end_of_run) {
    stop();
    g_end_of_run = end_of_run;
    set_screen_size(width, height);
    set_cursor_position(width / 2, height / 2);
    gdi::set_window_geometry(window_geometry);
    gdi::set_own_pixels_place(own_pixels_place);
    display::set_user_queries(display_queries());
    register_dialog_class();
    register_menu_class();
    register_outline_class();
    register_help_classes();
    register_controls();
}

void stop() {
    reset_windows();
    reset_queue();
    reset_timers();
    reset_focus();
    reset_input();
    reset_paint();
    edit_text::reset_clipboard();
    gdi::drop_all_window_pixels();
}

void request_end_of_run(int status) {
    trace::flush();
    if (g_end_of_run) g_end_of_run(status);
    std::exit(status);
}

void request_screen_size(int width, int height) {
    g_new_size = {true, width, height};
    for (HWND h : top_levels()) post(h, WM_CLOSE, 0, 0);
}

bool take_screen_size(int* width, int* height) {
    if (!g_new_size.asked) return false;
    *width = g_new_size.width;
    *height = g_new_size.height;
    g_new_size = {};
    return true;
}

void post_close_command(HWND hwnd) { post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

}  // namespace tav::user
