/*
 * A five-row menu panel. Each show loads the row icons, an overlay and a veil, then rebuilds the
 * rows. A row's enabled state depends on whether the controller reports a login: the news row is
 * always enabled and the last row never is. The list base calls draw_row for each visible row. It
 * draws a frame, the icon with the overlay and the caption, and tiles the veil over disabled rows.
 * The rating row also shows the saturating sum of the controller's riv list, fitted inside its
 * icon. Clicking the news row opens the news address through xdg-open, and rows 1 to 3 push their
 * panels. Hide drops the rows and images, so drawing relies on a show having run.
 */
#include "form/account/panel_my_info.h"

#include <algorithm>
#include <cstdlib>

#include "controller/controller.h"
#include "form/controls/image_button.h"
#include "form/controls/list_view.h"
#include "form/drawing/brush_holder.h"
#include "form/drawing/drawing.h"
#include "form/drawing/font_holder.h"
#include "form/drawing/graphics.h"
#include "form/drawing/image.h"
#include "form/shell/manager_2.h"
#include "foundation/logger.h"
#include "foundation/saturating.h"
#include "foundation/text_utils.h"
#include "platform/gdi.h"
#include "platform/process_control.h"
#include "platform/text.h"

namespace zel::form {

using controller_::controller;

namespace {

// Indexed by row, so its order must follow the captions; the array size ties it to row_total.
constexpr std::array<int, panel_my_info::row_total> icon_ids = {1032, 1031, 1034, 1037, 1038};
constexpr int icon_overlay_id = 1035;
constexpr int veil_id = 1052;
// The veil is resized to this many pixels square at every show, without the scale, before it is
// tiled over disabled rows.
constexpr int veil_side = 100;

constexpr int news_row = 0;
constexpr int rating_row = 2;
// The panels that rows 1, 2 and 3 open.
constexpr std::array<int, 3> row_panels = {panel_ids::balance, panel_ids::my_rating, panel_ids::shift_list};

constexpr double list_inset = 10;
constexpr double row_height = 150;
constexpr int icon_left = 5; // pixels
constexpr int caption_gap = 10;
constexpr double caption_size = 30;
constexpr double total_size = 27;
// The total's font steps down to half its size before the total is held.
constexpr double smallest_total_size = total_size / 2;
// The total keeps inside the icon's frame (its border is this wide).
constexpr double total_inset = 4;
constexpr double total_drop = 5;
constexpr int frame_normal = 0;
constexpr int frame_pressed = 1;

const std::array<std::wstring, panel_my_info::row_total> captions = {L"Новости", L"Моя информация", L"Рейтинг",
                                                                     L"Смены", L"Настройки таксометра"};

} // namespace

// row_height is the design height handed to the list base.
panel_my_info::panel_my_info(manager_2& form) : list_panel(form, row_height) {}

panel_my_info::~panel_my_info() = default;

// A set, non-empty environment variable wins; an unset or empty one falls back to the built-in
// address. Either is converted from UTF-8.
std::wstring panel_my_info::news_address() {
    const char* text = std::getenv("MORVIK_NEWS_URL");
    return utf8_to_wide(text && *text ? text : MORVIK_NEWS_URL);
}

// Images are loaded fresh at each show because hide releases them.
void panel_my_info::show(const panel_param*) {
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        icons_[i] = form_image(&form_, icon_ids[i]);
    }
    icon_overlay_ = form_image(&form_, icon_overlay_id);
    veil_ = form_image(&form_, veil_id);

    // Show empties the rows before building them, so a second show never doubles them.
    const controller* c = controller::instance();
    const bool logged_in = c && c->is_logged_in();
    rows_.clear();
    for (int i = 0; i < row_total; ++i) {
        // Logged out, only row 0 is enabled. Logged in, rows 0 to 3 are enabled and row 4 stays
        // disabled.
        const bool enabled = i == news_row || (i < row_total - 1 && logged_in);
        rows_.push_back({icons_[static_cast<std::size_t>(i)].get(), captions[static_cast<std::size_t>(i)], enabled});
    }
    show_list(inset_work(scaled(list_inset, form_.get_scale())));

    // The veil is resized again here because the image object is new at every show.
    veil_->resize(veil_side, veil_side);
    // Only the rows that open a panel start flagged.
    set_row_flags(row_total, true);
    clear_row_flag(news_row);
    clear_row_flag(row_total - 1);
}

void panel_my_info::hide() {
    hide_list();
    rows_.clear();
    for (auto& image : icons_) {
        image.reset();
    }
    icon_overlay_.reset();
    veil_.reset();
}

int panel_my_info::row_count() const {
    return static_cast<int>(rows_.size());
}

// An out-of-range row counts as disabled, so row_clicked and row_clickable need no separate bounds
// check.
bool panel_my_info::row_enabled(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() && rows_[static_cast<std::size_t>(row)].enabled;
}

int panel_my_info::row_clickable(int row) const {
    return row_enabled(row) ? 1 : 0;
}

void panel_my_info::draw_row(Graphics& g, const rect& r, int, int row, int pressed_row, int) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return;
    }
    // Drawing a row clears its flag, so the flags of rows 1 to 3 stay set only until each is first
    // drawn.
    clear_row_flag(row);
    const menu_row& item = rows_[static_cast<std::size_t>(row)];
    const float s = form_.get_scale();
    brush_holder black_brush(black);
    g.fill_rect(r, black_brush);
    // The frame is inset 3 pixels at the top and bottom, which leaves a black seam between rows.
    const rect inner{r.x, r.y + 3, r.w, r.h - 6};
    // A disabled row never shows the pressed frame, even while the touch is on it.
    draw_gradient_frame(g, inner, item.enabled && row == pressed_row ? frame_pressed : frame_normal);

    const int icon_w = item.icon ? item.icon->width() : 0;
    const int icon_h = item.icon ? item.icon->height() : 0;
    // Without an icon the width and height are 0, so the caption starts at icon_left plus
    // caption_gap and the overlay sits at the frame's vertical middle.
    const int icon_x = r.x + icon_left;
    const int icon_y = inner.y + inner.h / 2 - icon_h / 2;
    if (item.icon) {
        item.icon->draw(g, icon_x, icon_y);
    }
    icon_overlay_->draw(g, icon_x, icon_y);

    font_holder caption_font(scaled(caption_size, s), 400);
    g.draw_text(caption_font, rect{icon_x + icon_w + caption_gap, inner.y, r.w, inner.h}, item.caption,
                DT_SINGLELINE | DT_VCENTER, TRANSPARENT, white);

    // A disabled row is covered by the veil and shows no total.
    if (!item.enabled) {
        veil_->tile_in_rect(g, r);
        return;
    }
    if (row == rating_row) {
        // Summed with saturation (two large values overflow 32 bits); the font steps down until the total fits
        // inside the icon's frame, and a total that fits not even the smallest is held with its mark.
        std::int64_t sum = 0;
        if (const controller* c = controller::instance()) {
            for (const auto& value : c->get_riv_list()) {
                // Null entries add 0.
                sum = saturating_add(sum, value ? value->v : 0);
            }
        }
        // The width allowed is the icon's width less the scaled border on both sides. For example,
        // an 80-pixel icon at scale 1 leaves 72 pixels.
        const fitted_figure total = fit_figure(form_.get_hwnd(), sum, icon_w - 2 * scaled(total_inset, s), 400,
                                               total_size, smallest_total_size, s);
        font_holder total_font(total.height, 400);
        // The total is centred over the icon, lowered by the scaled drop.
        g.draw_text(total_font, rect{icon_x, scaled(total_drop, s) + icon_y, icon_w, icon_h}, total.text,
                    DT_CENTER | DT_SINGLELINE | DT_VCENTER, TRANSPARENT, black);
    }
}

void panel_my_info::row_clicked(int row) {
    if (!row_enabled(row)) {
        return;
    }
    if (row == news_row) {
        const std::wstring address = news_address();
        if (!process_control::current().start_program(L"xdg-open", {address})) {
            zel::log(logger::warning, L"news page: xdg-open could not be started for " + address);
        }
        return;
    }
    // Row 1 opens balance, row 2 my_rating and row 3 shift_list; row 4 is disabled and never
    // reaches this point.
    if (row >= 1 && row <= static_cast<int>(row_panels.size())) {
        form_.push_panel(row_panels[static_cast<std::size_t>(row - 1)], nullptr);
    }
}

} // namespace zel::form
