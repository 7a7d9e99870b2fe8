// The list screens' shared shape on the program's own screens, logged in on the test dispatch server (the
// parking scene's world, whose session brings the strip's clock): on every list screen at every screen size the
// scroll arrows lie in the work rectangle, no control of the screen stands on the status strip, and the strip's
// clock is drawn whole; in a world of long lists each arrow shows only while the list can scroll its way: the up
// arrow while the list is past its first row, the down arrow while rows lie below its end.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form/account/car_param.h"
#include "form/account/panel_start2.h"
#include "form/account/panel_status.h"
#include "form/controls/image_button.h"
#include "form/controls/list_row_source.h"
#include "form/controls/list_view.h"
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
    // The long lists' world gives it more rows than any screen holds.
    bool long_list;
};

const std::vector<list_screen>& every_list_screen() {
    static const std::vector<list_screen> screens = {
        {"registration (start)", panel_ids::start, nullptr, false},
        {"my orders", panel_ids::orders_list, make_number_param(3), true},
        {"current orders", panel_ids::orders_list, make_number_param(1), true},
        {"driver status", panel_ids::driver_status, nullptr, false},
        {"areas", panel_ids::area_list, nullptr, true},
        {"parking", panel_ids::park_list, make_number_param(12), false},
        {"info", panel_ids::my_info, nullptr, true},
        {"rating", panel_ids::my_rating, nullptr, true},
        {"shifts", panel_ids::shift_list, nullptr, true},
        {"exit", panel_ids::exit, nullptr, false},
        {"car", panel_ids::set_car, std::make_shared<car_param>(car_param::change_car, 0), true},
        {"call signs", panel_ids::set_signcall, make_number_param(0), true},
        {"country", panel_ids::change_country, nullptr, true},
    };
    return screens;
}

class list_screens : public ::testing::TestWithParam<platform::screen_size> {};

// The list and its scroll arrows of the current screen, whichever shape of list screen it is (all null for none).
struct list_parts {
    list_view* list = nullptr;
    image_button* up = nullptr;
    image_button* down = nullptr;
};

list_parts parts_of(panel_base* shown) {
    if (auto* list = dynamic_cast<list_panel*>(shown)) {
        return {list->list(), list->up_arrow(), list->down_arrow()};
    }
    if (auto* orders = dynamic_cast<panel_orders_list*>(shown)) {
        return {orders->view(), orders->up_button(), orders->down_button()};
    }
    if (auto* start = dynamic_cast<panel_start2*>(shown)) {
        return {start->list(), start->up_arrow(), start->down_arrow()};
    }
    return {};
}

// The scroll arrows of the current screen.
std::vector<const image_button*> arrows_of(panel_base* shown) {
    const list_parts parts = parts_of(shown);
    if (!parts.list) {
        return {};
    }
    return {parts.up, parts.down};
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

// The parking world with rows on every list screen, on most of them more than any screen holds: six current and
// six own orders, twelve rates with their values, six shifts, six call signs, six free cars and six more areas.
parking_world long_lists() {
    parking_world world;
    std::string cars;
    std::string extra;
    for (int n = 1; n <= 6; ++n) {
        const std::string i = std::to_string(n);
        cars += std::string(n > 1 ? "," : "") + R"({"id":)" + i + R"(,"color":"белый","regnum":"ав12)" + i +
                R"(с[777]","name":"Лада Гранта"})";
        extra += R"({"order":{"s-id":"C)" + i + R"(","l-type":1,"af":{"t":"Первая, )" + i + R"(","tx":""}}})";
        extra += R"({"order":{"s-id":"M)" + i + R"(","l-type":3,"af":{"t":"Вторая, )" + i + R"(","tx":""}}})";
        extra += R"({"shift":{"id":)" + std::to_string(10 + n) + R"(,"n":"Смена )" + i +
                 R"(","c":300,"dur":12,"status":1,"st-dt-str":"08:00"}})";
        extra += R"({"callsign-info":{"callsign-name":"А-)" + i + R"(","driver-id":)" + std::to_string(76 + n) + "}}";
        extra += R"({"ref-area":{"id":)" + std::to_string(20 + n) + R"(,"n":"Район )" + i + R"(","t":2,"cid":[]}})";
    }
    // The rating's rows are low: twelve of them.
    for (int n = 1; n <= 12; ++n) {
        const std::string i = std::to_string(n);
        extra += R"({"ref-rate":{"id":)" + i + R"(,"n":"Оценка )" + i + R"(","max":10}}{"riv":{"id":)" + i +
                 R"(,"v":)" + std::to_string(n % 11) + "}}";
    }
    world.cars = R"({"cars":{"freecars":[)" + cars + "]}}";
    world.extra = extra;
    return world;
}

// The window's pixels inside the rectangle, row by row.
std::vector<std::uint32_t> pixels_in(HWND window, const rect& r) {
    int w = 0, h = 0;
    const auto pixels = platform::headless::window_pixels(window, w, h);
    std::vector<std::uint32_t> inside;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, h); ++y) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, w); ++x) {
            inside.push_back(pixels.at(static_cast<std::size_t>(y * w + x)));
        }
    }
    return inside;
}

// The window's pixels inside the rectangle after a repaint of the whole window.
std::vector<std::uint32_t> repainted_pixels_in(parking_scene& scene, const rect& r) {
    scene.manager->invalidate_rect(rect{0, 0, scene.manager->get_width(), scene.manager->get_height()});
    scene.run();
    return pixels_in(scene.window, r);
}

// Whether the pen, put down anywhere in the rectangle, finds the arrow on layer 2 there.
bool arrow_takes_the_pen(panel_base* shown, const image_button* arrow, const rect& r) {
    for (int y = r.y + 1; y <= r.y + r.h; y += 2) {
        for (int x = r.x + 1; x <= r.x + r.w; x += 2) {
            if (shown->control_at(x, y, 2) == arrow) {
                return true;
            }
        }
    }
    return false;
}

// On every list screen at every size each arrow shows, and takes the pen, only while the list can scroll its way.
// At the top the up arrow is hidden and the first row's right end, where it stands, is the row's (on the pen's
// path and on the screen). The down arrow shows exactly while rows lie below the list's end: hidden where every
// row fits; where they do not, it scrolls the list row by row, the up arrow shows, and at the end the down arrow
// goes and leaves the last rows' right ends to them; scrolling back to the top brings it again and hides the up
// arrow, leaving the first row whole again. Each change repaints the arrow's place as a whole repaint would.
TEST_P(list_screens, show_each_arrow_only_while_the_list_can_scroll_its_way) {
    const platform::screen_size screen = GetParam();
    parking_scene scene;
    ASSERT_NO_FATAL_FAILURE(scene.open_world(long_lists(), "parking.script", {}, screen));
    for (const list_screen& s : every_list_screen()) {
        SCOPED_TRACE(s.name);
        ASSERT_NO_FATAL_FAILURE(scene.open_screen(s.id, s.param));
        panel_base* shown = scene.manager->current_panel();
        const list_parts parts = parts_of(shown);
        ASSERT_TRUE(parts.list && parts.up && parts.down) << "no list screen";
        list_view& list = *parts.list;
        const rect up = parts.up->get_rect();
        const rect down = parts.down->get_rect();
        const int rows = list.source()->row_count();
        ASSERT_GT(rows, 0) << "no rows";

        ASSERT_EQ(list.first_row(), 0);
        const bool fits = list.rows_height() <= list.get_rect().h;
        EXPECT_TRUE(!s.long_list || !fits) << "a long list that fits";
        EXPECT_FALSE(parts.up->is_visible());
        EXPECT_FALSE(parts.up->is_enabled());
        EXPECT_EQ(parts.down->is_visible(), !fits);
        EXPECT_EQ(parts.down->is_enabled(), !fits);
        EXPECT_EQ(arrow_takes_the_pen(shown, parts.down, down), !fits);
        // Where the up arrow stands over the first row the pen finds the row, and nothing of layer 2 above it.
        int under = 0;
        for (int y = up.y + 1; y <= up.y + up.h; y += 2) {
            for (int x = up.x + 1; x <= up.x + up.w; x += 2) {
                if (list.row_at(x, y).row == 0) {
                    ++under;
                    EXPECT_EQ(shown->control_at(x, y, 2), nullptr) << x << "," << y;
                }
            }
        }
        EXPECT_GT(under, 0) << "the up arrow's place holds no part of the first row";
        const auto up_at_top = repainted_pixels_in(scene, up);
        const auto down_at_top = pixels_in(scene.window, down);

        // Down to the end, one row a tap.
        for (int row = 1; parts.down->is_visible() && row < rows; ++row) {
            scene.tap(*parts.down);
            EXPECT_EQ(list.first_row(), row);
            EXPECT_TRUE(parts.up->is_visible());
            EXPECT_TRUE(parts.up->is_enabled());
        }
        EXPECT_FALSE(parts.down->is_visible());
        EXPECT_FALSE(parts.down->is_enabled());
        EXPECT_FALSE(list.can_scroll_down());
        EXPECT_FALSE(arrow_takes_the_pen(shown, parts.down, down));
        EXPECT_EQ(pixels_in(scene.window, down), repainted_pixels_in(scene, down))
            << "the down arrow's place not repainted";
        if (fits) {
            EXPECT_EQ(list.first_row(), 0);
            EXPECT_FALSE(parts.up->is_visible());
            EXPECT_EQ(pixels_in(scene.window, up), up_at_top);
        } else {
            EXPECT_GT(list.first_row(), 0);
            EXPECT_LE(list.rows_height(), list.get_rect().h) << "rows left below the end";
            EXPECT_TRUE(arrow_takes_the_pen(shown, parts.up, up));
            const auto shown_pixels = pixels_in(scene.window, up);
            EXPECT_NE(shown_pixels, up_at_top);
            EXPECT_EQ(shown_pixels, repainted_pixels_in(scene, up)) << "the up arrow's place not repainted";

            // Back up to the top, one row a tap.
            for (int row = list.first_row() - 1; parts.up->is_visible() && row >= 0; --row) {
                scene.tap(*parts.up);
                EXPECT_EQ(list.first_row(), row);
                EXPECT_TRUE(parts.down->is_visible());
                EXPECT_TRUE(parts.down->is_enabled());
            }
            EXPECT_EQ(list.first_row(), 0);
            EXPECT_FALSE(parts.up->is_visible());
            EXPECT_FALSE(parts.up->is_enabled());
            EXPECT_EQ(pixels_in(scene.window, up), up_at_top) << "the first row's end not repainted whole";
            EXPECT_EQ(pixels_in(scene.window, down), down_at_top) << "the down arrow's place not repainted";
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
