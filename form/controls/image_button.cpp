/*
 * Draws an image button as a single picture centred in its rectangle: the pressed picture while
 * is_pressed holds, otherwise the normal one. Nothing is drawn while the button is hidden, and a
 * missing or empty picture is skipped.
 */
#include "form/controls/image_button.h"

#include "form/drawing/image.h"

namespace zel::form {

// For example, a rectangle 100 wide and a picture 40 wide put the picture at r.x+30; odd
// differences round through the two integer halvings.
void draw_centred(Graphics& g, Image* image, const rect& r) {
    if (image && !image->empty()) {
        image->draw(g, r.x + r.w / 2 - image->width() / 2, r.y + r.h / 2 - image->height() / 2);
    }
}

image_button::image_button(manager_2* form, const rect& r, std::function<void()> on_click,
                           std::shared_ptr<Image> normal, std::shared_ptr<Image> pressed)
    : button(form, r, std::move(on_click)), normal_(std::move(normal)), pressed_image_(std::move(pressed)) {}

void image_button::paint(Graphics& g, const rect&, int, int) {
    if (visible_) {
        draw_centred(g, is_pressed() ? pressed_image_.get() : normal_.get(), rect_);
    }
}

} // namespace zel::form
