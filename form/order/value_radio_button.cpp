/*
 * Draws a radio row with a caption on the left and a value box in the right half, an optional icon
 * at the row's right edge, and the value text fitted inside the box. The constructor takes six
 * skin pieces, three unchecked then three checked, and stretches each set's middle so the set
 * spans half the row. set_value accepts only short decimal text. paint picks the piece set from
 * checked_ and shrinks both texts until they fit their boxes.
 */
#include "form/order/value_radio_button.h"

#include <algorithm>

#include "form/drawing/drawing.h"
#include "form/drawing/font_holder.h"
#include "form/drawing/graphics.h"
#include "form/drawing/image.h"
#include "form/drawing/skin_images.h"
#include "form/shell/manager_2.h"
#include "platform/gdi.h"
#include "platform/text.h"

namespace zel::form {

namespace {

constexpr int piece_ids[6] = {2184, 2185, 2186, 2181, 2182, 2183};
constexpr int caption_inset = 12; // the caption's left margin (design pixels)

// A missing or empty picture counts as 0 wide or high, so layout still works without it.
int width_of(const std::shared_ptr<Image>& image) {
    return image && !image->empty() ? image->width() : 0;
}

int height_of(const std::shared_ptr<Image>& image) {
    return image && !image->empty() ? image->height() : 0;
}

} // namespace

value_radio_button::value_radio_button(manager_2* form, const rect& r, std::function<void()> on_select,
                                       std::shared_ptr<Image> icon, std::wstring caption, radio_group* group)
    : radio_button(form, r, std::move(on_select), group), icon_(std::move(icon)), caption_(std::move(caption)) {
    const skin_images* skin = form ? form->get_skin_images() : nullptr;
    for (int i = 0; i < 6; ++i) {
        pieces_[i] = skin_images::image_of(skin, piece_ids[i]);
    }
    for (int set = 0; set < 6; set += 3) {
        Image& middle = *pieces_[set + 1];
        // A 400 px row with 16 px ends gets a 168 px middle, so each set spans 200 px, half the
        // row.
        middle.resize(r.w / 2 - width_of(pieces_[set + 2]) - width_of(pieces_[set]), middle.height());
    }
}

void value_radio_button::set_value(const std::wstring& text) {
    const std::size_t point = text.find(L'.');
    const bool one_point_at_end =
        point == std::wstring::npos || (text.find(L'.', point + 1) == std::wstring::npos && point + 2 >= text.size());
    // Text longer than 6 characters, or with a bad point, is dropped without a repaint. Empty text
    // is taken as "0".
    if (!text.empty() && (text.size() > 6 || !one_point_at_end)) {
        return;
    }
    const std::wstring taken = text.empty() ? L"0" : text;
    if (taken != value_) {
        value_ = taken;
        value_changed();
    }
    // The repaint happens even when the value is unchanged.
    invalidate();
}

rect value_radio_button::value_box() const {
    const float s = form_->get_scale();
    const int bh = height_of(pieces_[0]);
    // The box is half the row wide and centred vertically at the first piece's height. Its right
    // edge sits the icon's width plus 6 scaled px inside the row.
    return {static_cast<int>(rect_.x + rect_.w - rect_.w / 2 - width_of(icon_) - 6 * s),
            static_cast<int>(rect_.y + rect_.h / 2 - bh / 2), rect_.w / 2, bh};
}

int value_radio_button::fitted_height(const std::wstring& text, int box_width) const {
    const float s = form_->get_scale();
    // The font steps from 65 down to 1. The width allowed is the box less 8 scaled px, matching
    // the 4 px inset on each side in draw_fitted_text.
    return fitted_font_height(form_->get_hwnd(), text, static_cast<int>(box_width - 8 * s), 700, 65, 1, s);
}

void value_radio_button::draw_fitted_text(Graphics& g, const rect& box, const std::wstring& text,
                                          unsigned rrggbb) const {
    const float s = form_->get_scale();
    font_holder font(fitted_height(text, box.w), 700);
    g.draw_text(font, {static_cast<int>(box.x + 4 * s), box.y, static_cast<int>(box.w - 8 * s), box.h}, text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE, TRANSPARENT, rgb::from_rrggbb(rrggbb));
}

rect value_radio_button::caption_rect() const {
    const float s = form_->get_scale();
    const rect box = value_box();
    // The caption ends where it always did, a little short of the value box; it starts a margin in from the
    // row's left edge, against which it stood flush.
    return {static_cast<int>(rect_.x + caption_inset * s), box.y,
            static_cast<int>(rect_.w / 2 - width_of(icon_) - (caption_inset + 9) * s), box.h};
}

int value_radio_button::caption_height() const {
    // A caption wider than its box at the full size steps down to fit (the landscape rows are half as wide).
    return fitted_font_height(form_->get_hwnd(), caption_, caption_rect().w, 400, 38, 19, form_->get_scale());
}

void value_radio_button::paint(Graphics& g, const rect&, int, int) {
    if (!visible_) {
        return;
    }
    const float s = form_->get_scale();
    const rect box = value_box();
    int x = box.x;
    // checked_ selects pieces 3 to 5. A missing piece is skipped and adds no width.
    for (int i = checked_ ? 3 : 0, end = i + 3; i < end; ++i) {
        if (pieces_[i] && !pieces_[i]->empty()) {
            pieces_[i]->draw(g, x, box.y);
        }
        x += width_of(pieces_[i]);
    }
    if (icon_ && !icon_->empty()) {
        icon_->draw(g, static_cast<int>(rect_.x + rect_.w - icon_->width() - 3 * s),
                    rect_.y + rect_.h / 2 - icon_->height() / 2);
    }
    // The caption's font is fitted again on every paint, to the rectangle from caption_rect.
    font_holder font(caption_height(), 400);
    g.draw_text(font, caption_rect(), caption_, DT_VCENTER | DT_SINGLELINE | DT_WORD_ELLIPSIS, TRANSPARENT,
                rgb{255, 255, 255});
    draw_fitted_text(g, box, value_, 0xFFC300);
}

} // namespace zel::form
