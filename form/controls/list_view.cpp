/*
 * Shows the rows of a list_row_source top to bottom from first_row_, scrolling one whole row at a
 * time. first_row() clamps the stored row to the range 0 to scroll_stop(), so a list that shrank
 * never starts past its end. scroll_up, scroll_down, rows_changed and paint write the clamped
 * value back. A press is held as a row index and its rectangle, and the up and down buttons follow
 * the scroll state through show_scroll_button.
 */
#include "form/controls/list_view.h"

#include <algorithm>

#include "form/controls/list_row_source.h"
#include "form/drawing/drawing.h"
#include "form/drawing/graphics.h"
#include "form/shell/manager_2.h"

namespace zel::form {

int list_view::row_count() const {
    // Without a source, and for a negative count, the list has no rows. Because of this, the loops
    // never call row_size without a source.
    return source_ ? std::max(0, source_->row_count()) : 0;
}

size list_view::row_size(int row) const {
    size s = source_->row_size(row);
    s.height = std::max(0, s.height);
    return s;
}

// This walks up from the last row until the heights overflow the view, then returns the row after
// the one that overflowed, capped at the last row. With a view 100 high and five rows 40 high, the
// sums are 40, 80, then 120 at row 2, so it returns 3. A list that fits, or an empty one, gives 0.
int list_view::scroll_stop() const {
    const int count = row_count();
    int rest = 0;
    for (int row = count - 1; row >= 0; --row) {
        rest += row_size(row).height;
        if (rest > rect_.h) {
            return std::min(row + 1, count - 1);
        }
    }
    return 0;
}

int list_view::first_row() const {
    return std::clamp(first_row_, 0, scroll_stop());
}

int list_view::rows_height() const {
    const int count = row_count();
    int height = 0;
    for (int row = first_row(); row < count; ++row) {
        height += row_size(row).height;
    }
    return height;
}

// Rows are laid out from the view's top at their own width and height. The result is an empty hit
// when the point is outside the view or below the last row.
list_view::row_hit list_view::row_at(int x, int y) const {
    if (!point_in_rect(rect_, x, y)) {
        return {};
    }
    const int count = row_count();
    const int bottom = rect_.y + rect_.h;
    int top = rect_.y;
    // A row that starts at the view's bottom or below cannot hold a point inside the view.
    for (int row = first_row(); row < count && top < bottom; ++row) {
        const size s = row_size(row);
        const rect r{rect_.x, top, s.width, s.height};
        if (point_in_rect(r, x, y)) {
            return {row, r};
        }
        top += s.height;
    }
    return {};
}

void list_view::on_pen_down(int x, int y) {
    const row_hit hit = row_at(x, y);
    // A miss stores the empty hit's row, which is negative, so the matching pen-up does nothing.
    pressed_ = hit.row;
    if (pressed_ < 0) {
        return;
    }
    source_->pen_down_on_row(x, y);
    pressed_rect_ = hit.r;
    if (form_) {
        // Only the part of the row inside the view is repainted, because a row may reach below it.
        form_->invalidate_rect(intersection(pressed_rect_, rect_));
    }
}

void list_view::on_pen_up(int x, int y) {
    if (pressed_ < 0) {
        return;
    }
    const int pressed = pressed_;
    // A click needs the pen to lift on the same row it went down on, and row_clickable must report
    // 1. Otherwise the press just ends with a repaint.
    if (source_ && row_at(x, y).row == pressed && source_->row_clickable(pressed) == 1) {
        source_->pen_up_on_row(x, y);
        source_->row_clicked(pressed);
    }
    if (form_) {
        form_->invalidate_rect(intersection(pressed_rect_, rect_));
    }
    pressed_ = -1;
}

bool list_view::can_scroll_down() const {
    const int count = row_count();
    int row = first_row();
    if (row >= count - 1) {
        return false;
    }
    // Only whether the rows overflow the view: the heights are not negative, so the sum stops once it does,
    // after a screenful of rows however long the list.
    int height = 0;
    for (; row < count; ++row) {
        height += row_size(row).height;
        if (height > rect_.h) {
            return true;
        }
    }
    return false;
}

void list_view::scroll_up() {
    // The stored row is clamped before the step, so a value left past the stop is not counted
    // from.
    first_row_ = first_row();
    if (can_scroll_up()) {
        --first_row_;
        invalidate();
    }
    follow_scroll_buttons();
}

void list_view::scroll_down() {
    first_row_ = first_row();
    if (can_scroll_down()) {
        ++first_row_;
        invalidate();
    }
    follow_scroll_buttons();
}

// Called after the source's rows change: it reclamps the first row, updates the buttons, and
// repaints the whole view.
void list_view::rows_changed() {
    first_row_ = first_row();
    follow_scroll_buttons();
    invalidate();
}

void list_view::follow_scroll_buttons() {
    if (up_button_) {
        show_scroll_button(*up_button_, can_scroll_up());
    }
    if (down_button_) {
        show_scroll_button(*down_button_, can_scroll_down());
    }
}

void list_view::paint(Graphics& g, const rect& update, int dx, int dy) {
    if (!visible_ || !source_) {
        return;
    }
    // The offset from a scrolling container moves only where the rows are drawn; the row hit tests
    // use rect_ without it.
    first_row_ = first_row();
    const rect view{rect_.x + dx, rect_.y + dy, rect_.w, rect_.h};
    const int bottom = view.y + view.h;
    const int count = row_count();
    int top = view.y;
    // A row that starts at the bottom edge has nothing to show; drawing it would still tell its source that it
    // was seen.
    for (int row = first_row_; row < count && top < bottom; ++row) {
        const size s = row_size(row);
        const rect r{view.x, top, s.width, s.height};
        // Rows outside the update rectangle are skipped, and their source is not asked for a
        // value.
        if (rect_overlaps(r, update)) {
            const int value = source_->row_value(row);
            const int clickable = source_->row_clickable(row);
            // Each row is clipped to its part of the view. The saved state restores the clip
            // before the next row, so a tall row cannot paint outside the view.
            Graphics::saved_state keep(g);
            g.clip_to(intersection(r, view));
            source_->draw_row_dispatch(g, r, value, row, pressed_, clickable);
        }
        top += s.height;
    }
}

} // namespace zel::form
