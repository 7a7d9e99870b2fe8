// The panels that come over a screen unasked, for the tests of screens whose waits must outlast them: a
// dispatcher's message (the manager's dialog) and an order offer (the status strip's), as the test dispatch
// server pushes them (a script's COVER value) and as the driver closes them. A script that pushes the message
// answers its "msg-read" (of 41); one that pushes the offer answers its "order-offer-accept" (of O-9).
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "form/order/offer_take_button.h"
#include "form/order/panel_order_offer.h"
#include "form/shell/manager_2.h"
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

} // namespace zel::form::test
