/*
 * Draws a button as a gradient frame with four skin corner pictures over it. The corner pictures
 * are looked up once, when the button is made, from the form's skin (or none, without a form). At
 * each paint the frame style is chosen from the press first, then from style_.
 */
#include "form/controls/frame_button.h"

#include "form/drawing/drawing.h"
#include "form/drawing/image.h"
#include "form/drawing/skin_images.h"
#include "form/shell/manager_2.h"

namespace zel::form {

frame_button::frame_button(manager_2* form, const rect& r, std::function<void()> on_click)
    : button(form, r, std::move(on_click)) {
    const skin_images* skin = form ? form->get_skin_images() : nullptr;
    // Corner pictures in the order that paint uses them: top-left, bottom-left, top-right,
    // bottom-right.
    const int ids[4] = {1018, 1017, 1019, 1020};
    for (int i = 0; i < 4; ++i) {
        corners_[i] = skin_images::image_of(skin, ids[i]);
    }
}

int frame_button::frame_style() const {
    // A press shown on screen overrides style_. Style 1 maps to frame 2, style 2 to frame 3, and
    // any other value to frame 0.
    if (is_pressed()) {
        return 1;
    }
    switch (style_) {
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

void frame_button::paint(Graphics& g, const rect&, int, int) {
    if (!visible_) {
        return;
    }
    draw_gradient_frame(g, rect_, frame_style());
    const rect& r = rect_;
    corners_[0]->draw(g, r.x, r.y);
    // The +1 puts a picture's last row or column on the rectangle's bottom or right edge. With r.w
    // 100 and a corner 10 wide, the picture spans r.x+91 to r.x+100.
    corners_[1]->draw(g, r.x, r.y + r.h - corners_[1]->height() + 1);
    corners_[2]->draw(g, r.x + r.w - corners_[2]->width() + 1, r.y);
    corners_[3]->draw(g, r.x + r.w - corners_[3]->width() + 1, r.y + r.h - corners_[3]->height() + 1);
}

} // namespace zel::form
