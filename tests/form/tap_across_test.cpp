// A tap whose pen-down and pen-up straddle a packet, on every screen whose refresh hides its buttons and shows
// again those that apply (the main menu on every command, the take order panel on every "order"): the tap
// completes when the packet leaves its button shown and enabled, and does nothing when the packet hides or
// disables it. Each row logs in on the test dispatch server with its own state and taps through the pen path.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form/account/menu_button.h"
#include "form/account/panel_master_panel_2.h"
#include "form/controls/frame_image_button.h"
#include "form/order/panel_take_order.h"
#include "form/order/take_order_param.h"
#include "tests/form/screen_fixture.h"

namespace zel::form::test {
namespace {

const std::string lists = R"({"order":{"s-id":"C1","l-type":1}}{"order":{"s-id":"P1","l-type":2}})";
// Area 13 is of the type that puts "Взять заказ" in place of "Парковка".
const std::string areas =
    R"({"ref-area":{"id":12,"n":"Центр","t":2,"cid":[13]}}{"ref-area":{"id":13,"n":"Вокзал","t":1}})";

std::string session(const std::string& fields) {
    return R"({"session-param":{)" + fields + "}}";
}
std::string current_order(const std::string& fields) {
    return R"({"order":{"s-id":"W1","l-type":4,)" + fields + "}}";
}

const control* menu_button_of(screen_harness& h, int number) {
    return static_cast<panel_master_panel_2&>(*h.manager->panel_for(manager_2::master_id)).button(number);
}
panel_take_order& take_panel(screen_harness& h) {
    return static_cast<panel_take_order&>(*h.manager->panel_for(panel_take_order::id));
}

struct tap_across_case {
    const char* name;
    // The login's records: the state the screen opens in.
    std::string records;
    // The take order panel for the order of this list kind ("P1" in kind 2, "C1" in kind 1); 0: the main menu.
    int take_kind;
    std::function<const control*(screen_harness&)> pressed;
    std::string across;
    // The stack after the tap, top first (empty: not looked at), and a command the tap sends (empty: none).
    std::vector<int> stack;
    std::string sent;
};

TEST(tap_across_a_packet, completes_on_a_button_the_packet_leaves_shown_and_nothing_on_one_it_hides) {
    const auto menu = [](int number) { return [number](screen_harness& h) { return menu_button_of(h, number); }; };
    const std::vector<tap_across_case> table = {
        {"menu: preliminary orders, a new order comes",
         lists + session(R"("driver-status":0)"),
         0,
         menu(6),
         R"({"order":{"s-id":"P2","l-type":2}})",
         {6, 2},
         ""},
        {"menu: current orders, the session changes",
         lists + session(R"("driver-status":0)"),
         0,
         menu(1),
         session(R"("driver-status":0,"oac":4)"),
         {6, 2},
         ""},
        {"menu: area choice on the taximeter, the queue changes",
         lists + areas + session(R"("driver-status":4)"),
         0,
         menu(9),
         session(R"("driver-status":4,"area-queue":2)"),
         {9, 2},
         ""},
        {"menu: on the way, the order moves on",
         lists + session(R"("driver-status":0)") + current_order(R"("s":2)"),
         0,
         menu(4),
         current_order(R"("s":4)"),
         {21, 2},
         ""},
        {"menu: lunch, an order comes",
         lists + session(R"("driver-status":2)"),
         0,
         menu(13),
         R"({"order":{"s-id":"P2","l-type":2}})",
         {8, 2},
         ""},
        {"menu: lunch, hidden by the end of the lunch",
         lists + session(R"("driver-status":2)"),
         0,
         menu(13),
         session(R"("driver-status":0)"),
         {2},
         ""},
        {"menu: area choice, disabled by a current order",
         lists + areas + session(R"("driver-status":4)"),
         0,
         menu(9),
         session(R"("driver-status":0)") + current_order(R"("s":2)"),
         {2},
         ""},
        {"take order: a preliminary order, sent again",
         lists + session(R"("driver-status":0)"),
         2,
         [](screen_harness& h) { return take_panel(h).take_button(); },
         R"({"order":{"s-id":"P1","l-type":2}})",
         {},
         R"({"set-driver")"},
        {"take order: parking, hidden by an area of the taking type",
         lists + areas + session(R"("driver-status":0)"),
         1,
         [](screen_harness& h) { return take_panel(h).parking_button(); },
         session(R"("driver-status":0,"area-id":13)") + R"({"order":{"s-id":"C1","l-type":1}})",
         {panel_take_order::id, 2},
         ""},
    };
    for (const tap_across_case& c : table) {
        SCOPED_TRACE(c.name);
        screen_harness scene;
        screen_options options;
        options.dispatch_script = "tests/form/fixtures/menu_login.script";
        options.values["RECORDS"] = c.records;
        options.values["LATER"] = R"({"currency":{"precision":0.5}})";
        ASSERT_NO_FATAL_FAILURE(scene.open(options));
        ASSERT_TRUE(scene.reach_menu());
        ASSERT_NO_FATAL_FAILURE(scene.log_in());
        scene.run();
        if (c.take_kind != 0) {
            scene.manager->push_panel(panel_take_order::id,
                                      make_take_order_param(c.take_kind, c.take_kind == 2 ? L"P1" : L"C1"));
            scene.run();
            ASSERT_EQ(scene.current_panel_id(), panel_take_order::id);
        }
        const control* pressed = c.pressed(scene);
        ASSERT_NE(pressed, nullptr);
        ASSERT_TRUE(pressed->is_visible() && pressed->is_enabled());
        scene.tap_across(*pressed, c.across);
        if (!c.stack.empty()) {
            EXPECT_EQ(scene.stack_ids(), c.stack);
        }
        if (!c.sent.empty()) {
            EXPECT_TRUE(scene.pump_until([&] { return !scene.received_containing(c.sent).empty(); })) << c.sent;
        }
    }
}

} // namespace
} // namespace zel::form::test
