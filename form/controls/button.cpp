#include "form/controls/button.h"

#include "form/drawing/drawing.h"

namespace zel::form {

button::button(manager_2* form, const rect& r, std::function<void()> on_click)
    : control(form, r), on_click_(std::move(on_click)) {}

void button::on_pen_down(int x, int y) {
    if (enabled_ && point_in_rect(rect_, x, y)) {
        pressed_ = true;
        invalidate();
    }
}

void button::set_visible(bool visible) {
    // A press kept across hiding drew the button pressed when it showed again, and the captured pen-up fired it
    // unseen.
    pressed_ = pressed_ && visible;
    control::set_visible(visible);
}

void button::set_enabled(bool enabled) {
    pressed_ = pressed_ && enabled;
    control::set_enabled(enabled);
}

void button::on_pen_up(int x, int y) {
    if (!enabled_) {
        return;
    }
    if (pressed_ && point_in_rect(rect_, x, y)) {
        if (on_click_) {
            on_click_();
        }
        invalidate();
        pressed_ = false;
        return;
    }
    pressed_ = false;
    invalidate();
}

} // namespace zel::form
