// What comes over a screen unasked, for the tests of screens whose waits must outlast it. The panels: a
// dispatcher's message (the manager's dialog) and an order offer (the status strip's), as the test dispatch
// server pushes them (a script's COVER value) and as the driver closes them. A script that pushes the message
// answers its "msg-read" (of 41); one that pushes the offer answers its "order-offer-accept" (of O-9). The
// results of other requests than the one waited on: a message's confirmation, a position report and the parking
// filter's option, each answered by a script's automatic mode.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "form/order/offer_take_button.h"
#include "form/order/panel_order_offer.h"
#include "form/shell/manager_2.h"
#include "foundation/text_utils.h"
#include "gps/location.h"
#include "tests/form/screen_fixture.h"

namespace zel::form::test {

enum class cover { message, offer };

inline const char* cover_name(cover c) {
    return c == cover::message ? "message" : "offer";
}

// The packet that brings it: message 41, or the offer of O-9 two minutes before its deadline (on the screen
// tests' session clock).
inline std::string cover_record(cover c) {
    return c == cover::message
               ? R"({"msg":{"id":41,"txt":"Позвоните диспетчеру"}})"
               : R"({"order-offer":{"s-order-id":"O-9","deadline-time":1600056420000,"fineable":0,"order":{"s-id":"O-9","l-type":1,"af":{"t":"Садовая, 8"}}}})";
}

// The panel it is shown in.
inline int cover_panel(cover c) {
    return c == cover::message ? manager_2::dialog_id : panel_ids::order_offer;
}

// "Ok" on the message, "Взять заказ" on the offer; the request that follows (its confirmation, its accept) is
// on its way when this returns.
inline void close_cover(screen_harness& scene, cover c) {
    ASSERT_EQ(scene.current_panel_id(), cover_panel(c));
    if (c == cover::message) {
        ASSERT_TRUE(scene.tap_text(L"Ok"));
    } else {
        auto& offer = static_cast<panel_order_offer&>(*scene.manager->panel_for(panel_ids::order_offer));
        ASSERT_NE(offer.take_button(), nullptr);
        scene.tap(*offer.take_button());
    }
}

enum class other_result { none, message_read, position, option };
// Every kind, none first.
inline constexpr other_result other_results[] = {other_result::none, other_result::message_read, other_result::position,
                                                 other_result::option};

inline const char* other_result_name(other_result r) {
    switch (r) {
    case other_result::message_read:
        return "msg-read";
    case other_result::position:
        return "gps-position";
    case other_result::option:
        return "set-option";
    case other_result::none:
        break;
    }
    return "none";
}

inline void PrintTo(other_result r, std::ostream* out) {
    *out << other_result_name(r);
}

// Sends the request (a "msg-read" of 1; two good positions 1 km apart, of which the second is reported; the
// filter switched on) and pumps until the screens have had its result.
inline void bring_other_result(screen_harness& scene, other_result r) {
    if (r == other_result::none) {
        return;
    }
    const std::wstring name = utf8_to_wide(other_result_name(r));
    const size_t before = scene.listener.results(name);
    switch (r) {
    case other_result::message_read:
        scene.ctl().msg_read(1);
        break;
    case other_result::position: {
        gps::location at;
        at.accuracy = 5.0f;
        at.latitude = 55.75;
        at.longitude = 37.62;
        scene.ctl().on_gps_position(at);
        at.latitude = 55.76;
        scene.ctl().on_gps_position(at);
        break;
    }
    case other_result::option:
        scene.ctl().set_option_1022(true);
        break;
    case other_result::none:
        break;
    }
    ASSERT_TRUE(scene.pump_until([&] { return scene.listener.results(name) > before; }))
        << "no result of " << other_result_name(r);
    scene.run();
}

} // namespace zel::form::test
