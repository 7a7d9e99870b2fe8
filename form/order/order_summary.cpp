// Sections: layout numbers | badges and destinations | making | the fill.
#include "form/order/order_summary.h"

#include <initializer_list>

#include "form/controls/image_control.h"
#include "form/controls/line_control.h"
#include "form/controls/multiline_text.h"
#include "form/controls/scroll_view.h"
#include "form/drawing/drawing.h"
#include "form/drawing/font_holder.h"
#include "form/drawing/image.h"
#include "form/drawing/skin_images.h"
#include "form/order/order_figures.h"
#include "form/order/unit_text.h"
#include "form/shell/manager_2.h"

namespace zel::form {

namespace {

// --- layout numbers (fonts before scaling, colours 0xRRGGBB)

constexpr int pin_image = 7042;
// These ids and pin_image are skin picture ids; the constructor looks them up through
// skin_images::image_of.
constexpr int divider_image = 7044;

// Text rows: font size, colour.
constexpr int line_font = 40;
constexpr int figure_font = 45;
constexpr int unit_font = 25;
// White, given in the same 0xRRGGBB form as the literals below.
constexpr unsigned line_colour = white.rrggbb();
constexpr unsigned information_colour = 0xCFD3D3;
constexpr unsigned sum_colour = 0xFFC300;
constexpr unsigned distance_colour = 0x329B05;
// The units stand this share of the sum's height below the figures' top.
constexpr double unit_drop = 0.4;
// The divider's rules, dark then light, stand this many pixels above the middle of its picture.
constexpr int dark_rule_rise = 3;
constexpr int light_rule_rise = 2;

// Each unit starts with a blank so that it stands apart from the figure drawn beside it.
const wchar_t* const rouble_unit = L" р.";
const wchar_t* const kilometre_unit = L" км.";
// The widest distance figure the line's first layout leaves room for.
const wchar_t* const distance_sample = L"5.3";

// order_badges_shown tests these against the order's optional fields of, icl and osid.
constexpr uint64_t option_bit = 0x20;
constexpr int32_t cashless_icl = 1;
constexpr int32_t osid_badge = 5;

// Measures text in a font made at the form's scale, so the widths match the scaled text; the
// weights used below are 400 and 700.
int text_width(const manager_2& form, int size, int weight, const std::wstring& text) {
    const font_holder font(scaled(size, form.get_scale()), weight);
    return text_extent(form.get_hwnd(), font, text).width;
}

std::unique_ptr<multiline_text> make_row(manager_2& form, int x, int y, int width, int size, bool bold,
                                         unsigned colour) {
    // Every row starts at the column's top; fill moves it to its place.
    auto row = std::make_unique<multiline_text>(&form, x, y, width);
    row->set_font(size, bold);
    row->set_color(colour);
    return row;
}

// A unit, drawn exactly as written.
template <class Unit> std::unique_ptr<Unit> make_unit(manager_2& form, int x, int y, int width, unsigned colour) {
    auto unit = std::make_unique<Unit>(&form, unit_font, colour);
    unit->set_position(x, y, width);
    return unit;
}

// Places a row at (x, y, width) and shows it with its text, or hides and empties it there; its height when
// shown, else 0.
template <class Row> int stack_row(Row& row, int x, int y, int width, const std::wstring& text) {
    // The position is set before the text check, so a hidden row still moves with the column. For
    // example, a pick-up 50 high returns 50 and the next row starts 50 lower, while an empty note
    // returns 0 and the information row takes its place.
    row.set_position(x, y, width);
    if (text.empty()) {
        row.set_visible(false);
        // The row is emptied as well as hidden, so no text from an earlier fill stays in it.
        row.set_text(L"");
        return 0;
    }
    row.set_text(text);
    row.set_visible(true);
    // The height is read after the text is set, so it is the height of the new text.
    return row.get_rect().h;
}

} // namespace

// --- badges and destinations

std::array<bool, static_cast<size_t>(order_badge::count)> order_badges_shown(const zel_api::command::order& o) {
    // osid 5 is worked out first because it both shows its own badge and suppresses the trade
    // badge. Each optional field counts only when it is present.
    const bool osid_five = o.osid && *o.osid == osid_badge;
    std::array<bool, static_cast<size_t>(order_badge::count)> shown{};
    shown[static_cast<size_t>(order_badge::cashless)] = o.icl && *o.icl == cashless_icl;
    shown[static_cast<size_t>(order_badge::trade)] = o.trade && *o.trade && !osid_five;
    // For example, of 0x21 has bit 0x20 set and shows the badge; of 0x01 does not.
    shown[static_cast<size_t>(order_badge::option)] = o.of && (*o.of & option_bit) != 0;
    shown[static_cast<size_t>(order_badge::osid5)] = osid_five;
    return shown;
}

std::wstring destinations_text(const std::vector<zel_api::command::order_point>& points) {
    // For example, points {"A", ""} and {"B", "c"} give "A, B (c)". No points give an empty text,
    // which the destinations row then hides.
    std::wstring text;
    for (size_t i = 0; i < points.size(); ++i) {
        text += points[i].t;
        if (!points[i].tx.empty()) {
            text += L" (" + points[i].tx + L")";
        }
        if (i + 1 < points.size()) {
            text += L", ";
        }
    }
    return text;
}

// --- making

template <class Unit>
order_summary<Unit>::order_summary(manager_2& form, scroll_view& view, const rect& column,
                                   const order_summary_rules& rules)
    : form_(form), column_(column), rules_(rules) {
    // The pictures are fetched once per summary. Every x and y set below is a starting place until
    // fill lays the column out.
    const skin_images* skin = form_.get_skin_images();
    pin_image_ = skin_images::image_of(skin, pin_image);
    divider_image_ = skin_images::image_of(skin, divider_image);
    const int w = column_.w;
    const int top = column_.y;
    // The unit and the sample figure are measured once so that the distance line can be laid out
    // from the right: " км." at w minus its width, and the figure slot before it, figure_gap
    // further left.
    unit_width_ = text_width(form_, unit_font, 400, kilometre_unit);
    const int sample = text_width(form_, figure_font, 700, distance_sample);
    const int hs = divider_image_->height();
    // This is the middle of the divider picture, which stands at top + hs / 2. With hs 21 that is
    // top + 20, which puts the dark rule at top + 17 and the light rule at top + 18.
    const int rule_y = top + hs / 2 + hs / 2;

    pickup_ = make_row(form_, 0, top, w, line_font, true, line_colour);
    pickup_note_ = make_row(form_, 0, top, w, line_font, false, line_colour);
    information_ = make_row(form_, 0, top, w, line_font, false, information_colour);
    sum_ = make_row(form_, 0, top, w / 2, figure_font, true, sum_colour);
    sum_unit_ = make_unit<Unit>(form_, 0, top, w / 2, sum_colour);
    distance_unit_ = make_unit<Unit>(form_, w - unit_width_, top, unit_width_, distance_colour);
    distance_ =
        make_row(form_, w - unit_width_ - sample - rules_.figure_gap, top, sample, figure_font, true, distance_colour);
    // The pin stays hidden at the column's top until a fill shows a distance.
    pin_ = std::make_unique<image_control>(&form_, rect{0, top, pin_image_->width(), pin_image_->height()}, pin_image_);
    pin_->set_visible(false);
    // A height of 0 makes a horizontal rule as wide as the column.
    divider_dark_ = std::make_unique<line_control>(&form_, rect{0, rule_y - dark_rule_rise, w, 0}, rule_dark);
    divider_light_ = std::make_unique<line_control>(&form_, rect{0, rule_y - light_rule_rise, w, 0}, rule_light);
    divider_ = std::make_unique<image_control>(
        &form_, rect{0, top + hs / 2, divider_image_->width(), divider_image_->height()}, divider_image_);
    destinations_ = make_row(form_, 0, top, w, line_font, false, line_colour);

    // The list sets the painting order. scroll_view paints its children in the order they were
    // added, so the divider picture paints over its rules and the pin over the figures before it.
    for (control* row : std::initializer_list<control*>{pickup_.get(), pickup_note_.get(), information_.get(),
                                                        sum_.get(), sum_unit_.get(), distance_unit_.get(),
                                                        distance_.get(), pin_.get(), divider_dark_.get(),
                                                        divider_light_.get(), divider_.get(), destinations_.get()}) {
        view.add(row);
    }
}

// The destructor is defined here, where the control types are complete, because the header only
// declares them and the unique_ptr members need complete types to delete them.
template <class Unit> order_summary<Unit>::~order_summary() = default;

// --- the fill

template <class Unit> void order_summary<Unit>::fill(const zel_api::command::order& o) {
    // Each fill starts again at the column's top with the current width, so a set_width made since
    // the last fill takes effect here.
    const int w = column_.w;
    int y = column_.y;
    y += stack_row(*pickup_, 0, y, w, o.af.t);
    y += stack_row(*pickup_note_, 0, y, w, o.af.tx);
    y += stack_row(*information_, 0, y, w, o.i);

    // The sum at the left, the distance at the right, the units lowered beside their figures.
    const bool sum_shown = o.msum && *o.msum != 0.0f;
    // When the sum is not shown, stack_row hides it and returns a height of 0.
    const int sum_height = stack_row(*sum_, 0, y, w / 2, sum_shown ? line_roubles_text(*o.msum) : L"");
    // Both units stand at this y. For example, y 200 and a sum 60 high give 224. With the sum
    // hidden, unit_y equals y.
    const int unit_y = static_cast<int>(y + unit_drop * sum_height);
    // The unit follows the end of the sum's first line; for example, "149" drawn 80 wide puts "
    // р." at x 80.
    stack_row(*sum_unit_, sum_shown ? sum_->first_line_width() : 0, unit_y, w / 2, sum_shown ? rouble_unit : L"");

    // when_present shows any received distance, including 0 or a negative one; when_above_zero
    // shows only one above 0.
    const bool distance_shown =
        o.dist_to_driver &&
        (rules_.distance == order_summary_rules::distance_rule::when_present || *o.dist_to_driver > 0);
    const int unit_x = w - unit_width_;
    stack_row(*distance_unit_, unit_x, unit_y, unit_width_, distance_shown ? kilometre_unit : L"");
    int distance_height = 0;
    if (distance_shown) {
        const std::wstring figure = line_kilometres_text(*o.dist_to_driver);
        const int fw = text_width(form_, figure_font, 700, figure);
        // The figure is measured on every fill, so its right edge stays figure_gap left of the
        // unit whatever its width. For example, w 600, unit 60, gap 5 and fw 70 put it at x 465.
        distance_height = stack_row(*distance_, unit_x - fw - rules_.figure_gap, y, fw, figure);
        const int pw = pin_image_->width();
        const int ph = pin_image_->height();
        // The pin sits just left of the figure and is centred on the figure's height.
        pin_->set_rect(rect{distance_->get_rect().x - pw, y + distance_height / 2 - ph / 2, pw, ph});
        pin_->set_visible(true);
    } else {
        const rect& figure = distance_->get_rect();
        // A hidden distance keeps the x and width from its last layout.
        stack_row(*distance_, figure.x, y, figure.w, L"");
        pin_->set_visible(false);
        pin_->set_rect(rect{0, column_.y, pin_image_->width(), pin_image_->height()});
    }
    // When both the sum and the distance are shown, the line advances by the sum's height.
    y += sum_shown ? sum_height : distance_height;

    const int hs = divider_image_->height();
    // The divider and its rules are placed as in the constructor, but relative to the new y.
    divider_->set_rect(rect{0, y + hs / 2, divider_image_->width(), hs});
    divider_dark_->set_rect(rect{0, y + hs / 2 + hs / 2 - dark_rule_rise, w, 0});
    divider_light_->set_rect(rect{0, y + hs / 2 + hs / 2 - light_rule_rise, w, 0});
    y += hs;

    // Last row: its height is not needed for anything below.
    stack_row(*destinations_, 0, y, w, destinations_text(o.at));
}

// The member templates are defined only in this file, so Unit = unit_text is the only
// instantiation that can be linked.
template class order_summary<unit_text>;

} // namespace zel::form
