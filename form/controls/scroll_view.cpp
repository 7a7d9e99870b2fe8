/*
 * Scrolls its child controls by moving them all by one shared pixel offset. The offset is 0 at the
 * top and goes negative as the content moves up. paint draws each child shifted by it inside the
 * view's clip. The scroll tests compare the offset with the children's lowest bottom edge.
 */
#include "form/controls/scroll_view.h"

#include <algorithm>
#include <cstdlib>

#include "form/drawing/drawing.h"
#include "form/drawing/graphics.h"
#include "form/shell/manager_2.h"

namespace zel::form {

int scroll_view::step() const {
    // The step is 40 design pixels at the form's scale; with no form the scale is 1, so the step
    // is 40.
    return scaled(40, form_ ? form_->get_scale() : 1.0f);
}

void scroll_view::scroll_up() {
    offset_ += step();
    invalidate();
}

void scroll_view::scroll_down() {
    offset_ -= step();
    invalidate();
}

bool scroll_view::can_scroll_up() const {
    return offset_ < 0;
}

bool scroll_view::can_scroll_down() const {
    // With a view 300 high, an offset of -100 and content 450 high, 400 < 450, so the view can
    // still scroll down.
    return rect_.h + std::abs(offset_) < content_height();
}

int scroll_view::content_height() const {
    int bottom = 0;
    for (const control* c : children_) {
        bottom = std::max(bottom, c->get_rect().y + c->get_rect().h);
    }
    return bottom;
}

void scroll_view::add(control* child) {
    children_.push_back(child);
}

void scroll_view::paint(Graphics& g, const rect&, int, int) {
    if (!visible_) {
        return;
    }
    Graphics::saved_state keep(g);
    g.clip_to(rect_);
    for (control* c : children_) {
        c->paint(g, rect_, rect_.x, rect_.y + offset_);
    }
}

void scroll_view::show_scroll_buttons(control& up, control& down) const {
    show_scroll_button(up, can_scroll_up());
    show_scroll_button(down, can_scroll_down());
}

} // namespace zel::form
