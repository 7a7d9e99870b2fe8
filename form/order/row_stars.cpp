/*
 * Draws a row's rating stars from right to left within the room the row leaves, giving the last
 * place to the held mark when the count does not fit.
 */
#include "form/order/row_stars.h"

#include <algorithm>
#include <string>

#include "form/drawing/drawing.h"
#include "form/drawing/font_holder.h"
#include "form/drawing/graphics.h"
#include "form/drawing/image.h"
#include "platform/gdi.h"
#include "platform/text.h"

namespace zel::form {

namespace {

constexpr rgb star_colour{255, 195, 0};
constexpr UINT centred_both = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

} // namespace

void draw_row_stars(Graphics& g, Image& star, std::int32_t count, int right, int taken, int margin, int top) {
    if (count <= 0) {
        return;
    }
    const int width = star.width();
    // With right 460, taken 200, margin 6 and 40 px stars: room is 254 and fit is 6. A zero-width
    // star gives fit 0.
    const int room = right - taken - margin;
    const int fit = width > 0 ? std::max(room / width, 0) : 0;
    // Drawn over the row's whole width, a large count ran over the class tag and the time box.
    const bool held = count > fit;
    // A count of 9 with fit 6 draws 5 stars and the mark in the sixth place. With fit 0, shown is
    // -1, so neither stars nor mark are drawn.
    const int shown = held ? fit - 1 : count;
    for (int i = 0; i < shown; ++i) {
        star.draw(g, right - width * (i + 1), top);
    }
    if (held && fit > 0) {
        // The mark's font is as tall as a star, so it fills one star's place.
        font_holder mark(star.height(), 700);
        g.draw_text(mark, rect{right - width * fit, top, width, star.height()}, std::wstring(1, held_mark),
                    centred_both, TRANSPARENT, star_colour);
    }
}

} // namespace zel::form
