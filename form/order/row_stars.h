// The rating stars of an order row, as both order lists draw them (the orders list and the ride screen's orders
// tab): the star picture repeated from the row's right end leftwards along the top line, as many as the line
// holds right of what it already carries (the class tag and the time box). Stateless; UI thread (it draws).
#pragma once

#include <cstdint>

namespace zel::form {

class Graphics;
class Image;

// Draws `count` stars whose first ends at `right`, each the next one's width further left, their tops at `top`,
// none of them left of `taken` plus `margin`. A count beyond the places there gives its last place to the amber
// held mark, so the driver sees that the rating goes on. A count of 0 or less draws nothing.
void draw_row_stars(Graphics& g, Image& star, std::int32_t count, int right, int taken, int margin, int top);

} // namespace zel::form
