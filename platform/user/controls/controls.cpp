// The registration of the standard controls, apart from the helpers that they share
// (control_base.cpp), so that those helpers call none of the controls.
#include "controls.h"

#include "control_base.h"

namespace tav::user {

void register_controls() {
    control::register_button_class();
    control::register_static_class();
    control::register_edit_class();
    control::register_scrollbar_class();
}

}  // namespace tav::user
