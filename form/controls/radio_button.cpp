/*
 * Gives a button a checked state that a completed tap sets: the constructor sends the tap to
 * select and joins the group, set_checked records the change, lets the group uncheck the others
 * and runs on_select, and paint shows the state as one flat colour.
 */
#include "form/controls/radio_button.h"

#include "form/controls/radio_group.h"
#include "form/drawing/brush_holder.h"
#include "form/drawing/graphics.h"

namespace zel::form {

radio_button::radio_button(manager_2* form, const rect& r, std::function<void()> on_select, radio_group* group)
    : button(form, r, nullptr), group_(group), on_select_(std::move(on_select)) {
    // This replaces the handler from button's constructor, which was given none, so a tap checks
    // the button rather than toggling it.
    on_click_ = [this] { select(); };
    if (group_) {
        group_->add(this);
    }
}

void radio_button::select() {
    set_checked(true);
}

void radio_button::set_checked(bool checked) {
    // Checking an already checked button returns here, before value_changed and the repaint.
    if (checked && checked_) {
        return;
    }
    if (checked != checked_) {
        value_changed();
    }
    if (checked) {
        checked_ = true;
        if (group_) {
            group_->select(this);
            // The design ran on_select untested: an empty one threw from the pen handler.
            if (on_select_) {
                on_select_();
            }
        }
    } else {
        checked_ = false;
    }
    invalidate();
}

void radio_button::paint(Graphics& g, const rect&, int, int) {
    if (visible_) {
        g.fill_rect(rect_, brush_holder(checked_ ? rgb{248, 245, 17} : rgb{26, 94, 187}));
    }
}

} // namespace zel::form
