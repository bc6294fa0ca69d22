// USER's start: the one place that knows every floor. The window core comes up first; then each
// floor above registers its classes, and the core is handed what it reaches them by.
#include "start.h"

#include "display/display.h"
#include "display_queries.h"
#include "user/controls/controls.h"
#include "user/controls/edit_text.h"
#include "user/core/paint.h"
#include "user/dialogs/dialog.h"
#include "user/dialogs/helpwnd.h"
#include "user/nonclient/frame.h"
#include "user/nonclient/sysmenu.h"
#include "user/nonclient/window_move.h"

namespace tav::user {

void start(int width, int height, EndOfRun end_of_run) {
    start_window_core(width, height, end_of_run);
    display::set_user_queries(display_queries());
    set_frame_painter(paint_frame);
    register_dialog_class();
    register_menu_class();
    register_outline_class();
    register_help_classes();
    register_controls();
    edit_text::reset_clipboard();  // each run starts with an empty clipboard
}

}  // namespace tav::user
