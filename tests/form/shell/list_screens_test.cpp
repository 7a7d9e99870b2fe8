// The list screens' shared shape on the program's own screens, logged in on the test dispatch server (the
// parking scene's world, whose session brings the strip's clock): on every list screen at every screen size the
// scroll arrows lie in the work rectangle, no control of the screen stands on the status strip, and the strip's
// clock is drawn whole.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form/account/car_param.h"
#include "form/account/panel_start2.h"
#include "form/account/panel_status.h"
#include "form/controls/image_button.h"
#include "form/drawing/drawing.h"
#include "form/drawing/font_holder.h"
#include "form/order/panel_orders_list.h"
#include "form/shell/list_panel.h"
#include "form/shell/panel_ids.h"
#include "form/shell/panel_param.h"
#include "platform/headless.h"
#include "platform/text.h"
#include "tests/form/account/parking_scene.h"

namespace zel::form::test {
namespace {

struct list_screen {
    const char* name;
    int id;
    std::shared_ptr<const panel_param> param;
};

const std::vector<list_screen>& every_list_screen() {
    static const std::vector<list_screen> screens = {
        {"registration (start)", panel_ids::start, nullptr},
        {"my orders", panel_ids::orders_list, make_number_param(3)},
        {"current orders", panel_ids::orders_list, make_number_param(1)},
        {"driver status", panel_ids::driver_status, nullptr},
        {"areas", panel_ids::area_list, nullptr},
        {"parking", panel_ids::park_list, make_number_param(12)},
        {"info", panel_ids::my_info, nullptr},
        {"rating", panel_ids::my_rating, nullptr},
        {"shifts", panel_ids::shift_list, nullptr},
        {"exit", panel_ids::exit, nullptr},
        {"car", panel_ids::set_car, std::make_shared<car_param>(car_param::change_car, 0)},
        {"call signs", panel_ids::set_signcall, make_number_param(0)},
        {"country", panel_ids::change_country, nullptr},
    };
    return screens;
}

class list_screens : public ::testing::TestWithParam<platform::screen_size> {};

// The scroll arrows of the current screen, whichever shape of list screen it is.
std::vector<const image_button*> arrows_of(panel_base* shown) {
    if (auto* list = dynamic_cast<list_panel*>(shown)) {
        return {list->up_arrow(), list->down_arrow()};
    }
    if (auto* orders = dynamic_cast<panel_orders_list*>(shown)) {
        return {orders->up_button(), orders->down_button()};
    }
    if (auto* start = dynamic_cast<panel_start2*>(shown)) {
        return {start->up_arrow(), start->down_arrow()};
    }
    return {};
}

constexpr std::uint32_t clock_colour = 0x959595;

TEST_P(list_screens, keep_their_arrows_below_the_status_strip_and_the_clock_whole) {
    const platform::screen_size screen = GetParam();
    parking_scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.open_world(parking_world{}, "parking.script", {}, screen));
    auto& strip = *static_cast<panel_status*>(scene.manager->status_panel());
    const rect band = strip.own_rect();
    ASSERT_GT(band.h, 0);
    for (const list_screen& s : every_list_screen()) {
        SCOPED_TRACE(s.name);
        ASSERT_NO_FATAL_FAILURE(scene.open_screen(s.id, s.param));
        panel_base* shown = scene.manager->current_panel();
        const rect work = shown->own_rect();
        EXPECT_EQ(work.y, band.y + band.h);

        const auto arrows = arrows_of(shown);
        ASSERT_EQ(arrows.size(), 2u) << "no list screen";
        for (const image_button* arrow : arrows) {
            ASSERT_NE(arrow, nullptr);
            const rect r = arrow->get_rect();
            EXPECT_GE(r.y, work.y) << r.x << "," << r.y;
            EXPECT_LE(r.y + r.h, work.y + work.h + 1) << r.x << "," << r.y; // the work area may end 1 short
            EXPECT_GE(r.x, work.x);
            EXPECT_LE(r.x + r.w, work.x + work.w);
        }
        // Nothing of the screen's, on either layer, where the strip is.
        int on_strip = 0;
        for (int y = band.y; y < band.y + band.h; y += 2) {
            for (int x = band.x; x < band.x + band.w; x += 2) {
                on_strip += shown->control_at(x, y, 2) || shown->control_at(x, y, 1) ? 1 : 0;
            }
        }
        EXPECT_EQ(on_strip, 0) << "points of the strip under the screen's controls";

        // The clock: every character's glyph (a box of the box font) shows in the clock's grey.
        const auto texts = scene.screen_texts();
        const drawn_text* clock = nullptr;
        for (const drawn_text& t : texts) {
            if (t.colour == clock_colour && t.r.y < band.y + band.h) {
                clock = &t;
            }
        }
        ASSERT_NE(clock, nullptr) << "no clock drawn";
        ASSERT_FALSE(clock->text.empty());
        const font_holder font(scaled(35.0, scene.manager->get_scale()), 400);
        const int width = text_extent(scene.manager->get_hwnd(), font, clock->text).width;
        const int advance = width / static_cast<int>(clock->text.size());
        ASSERT_GE(advance, 3);
        int w = 0, h = 0;
        const auto pixels = platform::headless::window_pixels(scene.window, w, h);
        const int left = clock->r.x + clock->r.w - width;
        const int middle = band.y + band.h / 2;
        for (std::size_t i = 0; i < clock->text.size(); ++i) {
            const int x = left + advance * static_cast<int>(i) + advance / 2;
            EXPECT_EQ(pixels.at(static_cast<std::size_t>(middle * w + x)), clock_colour)
                << "character " << i << " of the clock at " << x;
        }
        scene.manager->pop_panel();
        scene.run();
    }
}

INSTANTIATE_TEST_SUITE_P(sizes, list_screens,
                         ::testing::Values(platform::screen_size{480, 800, 192}, platform::screen_size{800, 480, 192},
                                           platform::screen_size{240, 320, 96}),
                         [](const ::testing::TestParamInfo<platform::screen_size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace zel::form::test
