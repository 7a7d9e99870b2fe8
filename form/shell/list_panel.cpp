/*
 * Implements the panel that list screens share. It is the row source of a list_view, answering
 * each row's size and flag, and it owns the up and down scroll arrows. show_list has to come after
 * the derived screen has built its rows, because it resets the list and hands it the arrows as
 * scroll buttons. hide_list only drops the raw pointers, since the panel base destroys the
 * controls at the manager's clear; the row flags outlive it until the next show.
 */
#include "form/shell/list_panel.h"

#include "form/controls/image_button.h"
#include "form/controls/list_view.h"
#include "form/drawing/drawing.h"
#include "form/drawing/image.h"
#include "form/shell/manager_2.h"

namespace zel::form {

namespace {

// Indexed like arrows_: entries 0 and 1 are the up arrow's normal and pressed pictures, and 2 and
// 3 are the down arrow's, handed in that order to the two image_buttons.
constexpr std::array<int, 4> arrow_ids = {arrow_up_image, arrow_up_pressed_image, arrow_down_image,
                                          arrow_down_pressed_image};

} // namespace

list_panel::list_panel(manager_2& form, double row_height) : form_(form), row_height_(row_height) {}

list_panel::~list_panel() = default;

void list_panel::paint_background(Graphics& g, const rect& update) {
    paint_background_slate(g, update);
}

size list_panel::row_size(int) const {
    return {list_ ? list_->get_rect().w : 0, scaled(row_height_, form_.get_scale())};
}

int list_panel::row_selected(int row) const {
    // Any row outside the flags, a negative one included, answers 1, so a view that asks before
    // the flags are sized sees every row as set.
    if (row < 0 || static_cast<std::size_t>(row) >= row_flags_.size()) {
        return 1;
    }
    return row_flags_[static_cast<std::size_t>(row)] ? 1 : 0;
}

void list_panel::scroll_list_up() {
    if (list_) {
        list_->scroll_up();
    }
}

void list_panel::scroll_list_down() {
    if (list_) {
        list_->scroll_down();
    }
}

rect list_panel::inset_work(int margin) const {
    return {own_.x + margin, own_.y + margin, own_.w - 2 * margin, own_.h - 2 * margin};
}

list_panel::arrow_places list_panel::arrows_at(const rect& work, const rect& screen, int width, int height) {
    // Both arrows share one x: on a screen at x 0 and 800 wide, a 40-wide picture puts them at x
    // 760, the up one at the work top and the down one at the screen's bottom edge minus its
    // height.
    const int right = screen.x + screen.w;
    // At the screen's top the up arrow stood on the status strip, which is painted under the panel's arrows, and
    // hid the strip's clock.
    return {rect{right - width, work.y, width, height},
            rect{right - width, screen.y + screen.h - height, width, height}};
}

void list_panel::show_list(const rect& list_rect) {
    for (std::size_t i = 0; i < arrows_.size(); ++i) {
        arrows_[i] = form_image(&form_, arrow_ids[i]);
    }
    // Both arrows take the up picture's size, and own_ serves as the work rectangle, so the up
    // arrow sits on its top.
    const arrow_places at = arrows_at(own_, screen_, arrows_[0]->width(), arrows_[0]->height());

    // The list goes on layer 1 and the arrows on layer 2, so the arrows are painted over the rows'
    // right ends.
    list_ = &add<list_view>(1, &form_, list_rect);
    list_->set_source(this);
    list_->set_enabled(true);
    list_->set_visible(true);
    list_->reset_first_row();
    up_ = &add<image_button>(
        2, &form_, at.up, [this] { scroll_list_up(); }, arrows_[0], arrows_[1]);
    down_ = &add<image_button>(
        2, &form_, at.down, [this] { scroll_list_down(); }, arrows_[2], arrows_[3]);
    // An arrow that could not scroll would cover the right end of the first row (at the top) or of the last
    // ones (at the end, or with every row fitting).
    list_->set_scroll_buttons(up_, down_);
}

void list_panel::hide_list() {
    // Only the pointers are dropped here; the controls stay owned by the panel base until the
    // manager's clear after hide.
    list_ = nullptr;
    up_ = nullptr;
    down_ = nullptr;
    for (auto& image : arrows_) {
        image.reset();
    }
    clear_map();
}

void list_panel::resize_row_flags(std::size_t count) {
    // New flags start set, existing ones keep their value, and shrinking drops the tail.
    row_flags_.resize(count, true);
}

void list_panel::set_row_flags(std::size_t count, bool value) {
    row_flags_.assign(count, value);
}

void list_panel::clear_row_flag(int row) {
    // A row outside the flags is ignored.
    if (row >= 0 && static_cast<std::size_t>(row) < row_flags_.size()) {
        row_flags_[static_cast<std::size_t>(row)] = false;
    }
}

void list_panel::invalidate_list() {
    if (list_) {
        list_->rows_changed();
    }
}

} // namespace zel::form
