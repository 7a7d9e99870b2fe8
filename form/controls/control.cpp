/*
 * Holds the root control's default behaviour: the pen and paint handlers do nothing, the flag
 * setters store the flag and ask for a repaint, and the form is asked for repaints and value
 * changes only when there is one.
 */
#include "form/controls/control.h"

#include "form/shell/manager_2.h"

namespace zel::form {

void control::on_pen_up(int, int) {}

void control::on_pen_down(int, int) {}

void control::set_visible(bool visible) {
    visible_ = visible;
    invalidate();
}

void control::set_enabled(bool enabled) {
    enabled_ = enabled;
    invalidate();
}

void control::paint(Graphics&, const rect&, int, int) {}

// Sets both flags, so the button's rectangle is repainted.
void show_scroll_button(control& button, bool can_scroll) {
    button.set_visible(can_scroll);
    button.set_enabled(can_scroll);
}

void control::value_changed() {
    if (form_) {
        form_->value_changed();
    }
}

void control::invalidate() {
    if (form_) {
        form_->invalidate_rect(rect_);
    }
}

} // namespace zel::form
