// One rule for every request a screen sends, screen by screen (the rows) and case by case (the columns): the lock
// the request takes ends exactly once, with the request's own answer, the link's loss or its time, never with
// another request's result; an answer that comes while a message covers the screen is taken up when the screen
// shows again, whatever the records that came with it did to the screen's subject, and only while the screen
// still shows the subject it was sent for; the driver lands where the answer leads; and the request goes out
// once.
//
// A result that comes after the request's time, the link up all along, is judged as one in time: for its subject
// only, leading where it would have led, while the driver still stands where the request's end left him (or on
// the screen he went back to, by the manager's back or by the window's back key); once he has opened another
// screen and typed, it moves nothing and sounds nothing. A table of the driver's inputs through the window
// (late_after_input) tells those that did nothing, which leave the late grant its way, from those that did
// something. Kept under a message, it is forgotten at the link's loss and after its bounded time. A close that ran
// out can be sent again.
//
// Each cell runs the program's manager and screens against the test dispatch server (request_answer.script, or
// request_drop.script for the lost link; request_logged_out.script and request_logged_out_drop.script for the
// requests sent before the login; request_late.script for the results after the request's time). The request's
// result is held back by the scene until the cell lets it through, so that what the column puts before it
// (another result, a message) comes first whatever the load; a late result is held back by the server itself,
// until the cell gives its cue.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/command/received/cmd_result.h"
#include "controller/controller.h"
#include "form/account/car_param.h"
#include "form/account/login_param.h"
#include "form/account/panel_login.h"
#include "form/account/panel_start2.h"
#include "form/controls/caption_radio_button.h"
#include "form/controls/frame_image_button.h"
#include "form/controls/image_button.h"
#include "form/controls/keypad.h"
#include "form/controls/list_view.h"
#include "form/order/offer_take_button.h"
#include "form/order/panel_order_offer.h"
#include "form/order/panel_order_offer_fine_rejection.h"
#include "form/order/panel_take_order.h"
#include "form/order/panel_work_execute.h"
#include "form/shell/panel_ids.h"
#include "form/shell/panel_param.h"
#include "foundation/text_utils.h"
#include "platform/headless.h"
#include "tests/form/order/offer_scene.h"
#include "tests/form/order/orders_scene.h"

namespace zel::form::test {
namespace {

// The screen fixture's server clock, written out: a value of the script is not expanded inside another.
const std::string session =
    R"({"session-fix-param":{"sid":555,"driver-id":77,"account":9001,"driver-fio":"Иванов Иван Иванович"}})"
    R"({"session-param":{"dt":1600056300000,"tzo":10800000,"area-id":13,"area-queue":1,"driver-status":0}})";
const std::string world =
    R"({"currency":{"precision":0.5}}{"ref-area":{"id":12,"n":"Центр","t":2,"cid":[13]}})"
    R"({"ref-area":{"id":13,"n":"Вокзал","t":1}})"
    R"({"ref-tariff":{"s-id":"T-15","t":1,"s":0,"n":"Городской","pp":99.5,"pp-dist":3,"pp-time":10,"btax-dist":15.5,"btax-time":4,"speed-limit":20,"max-pay-sum-lsl":300}})"
    R"({"cars":{"freecars":[{"id":1,"color":"белый","regnum":"А123ВС77","name":"Лада Гранта"},{"id":2,"color":"синий","regnum":"В456ОР77","name":"Киа Рио"}]}})";

std::string current_order(int status, const std::string& id = "O-1") {
    return R"({"order":{"s-id":")" + id + R"(","l-type":4,"s":)" + std::to_string(status) +
           R"(,"s-tid":"T-15","af":{"t":"Ленина, 1"},"at":[{"t":"Мира, 5"}]}})";
}

// The driver's order O-1 gone, O-2 his in its place with that status.
std::string current_order_replaced(int status) {
    return R"({"odel":{"l-type":4,"s-ids":["O-1"]}})" + current_order(status, "O-2");
}

std::string offer(bool fineable, const std::string& id = "O-1") {
    offer_record o;
    o.id = id;
    o.fineable = fineable;
    return offer_packet(o);
}

enum class column {
    other_result,
    cover_granted,
    cover_refused,
    link_drop,
    twice,
    moved,
    replaced,
    replaced_shown,
    no_result,
    late,
    late_replaced,
    late_left,
    late_left_key,
    late_moved_on,
    late_cover_lost,
    late_cover_expired
};

const char* column_name(column c) {
    switch (c) {
    case column::other_result:
        return "another request's result during the wait";
    case column::cover_granted:
        return "a message over the screen, granted";
    case column::cover_refused:
        return "a message over the screen, refused";
    case column::link_drop:
        return "the link drops";
    case column::twice:
        return "the answer twice";
    case column::moved:
        return "a message over the screen, the answer's records move the subject";
    case column::replaced:
        return "a message over the screen, the subject removed and another given";
    case column::replaced_shown:
        return "the subject removed and another given before the answer";
    case column::no_result:
        return "an answer with no result";
    case column::late:
        return "the result after the request's time";
    case column::late_replaced:
        return "the subject removed and another given, the result after the request's time";
    case column::late_left:
        return "the driver gone back, the result after the request's time";
    case column::late_left_key:
        return "the driver gone back by the back key, the result after the request's time";
    case column::late_moved_on:
        return "another screen opened and a key typed, the result after the request's time";
    case column::late_cover_lost:
        return "the result after the request's time under a message, the link lost before the message closes";
    case column::late_cover_expired:
        return "the result after the request's time under a message, kept past its bounded time";
    }
    return "";
}

const std::vector<column> every_column = {column::other_result, column::cover_granted, column::cover_refused,
                                          column::link_drop, column::twice};

struct request_row {
    const char* name;
    // The login's records after the session and the world.
    std::string login;
    // What the request's payload contains, and its command.
    std::string request;
    std::string command;
    // Records a grant brings before its result.
    std::string granted;
    // From the first panel to the screen, and the taps that send the request.
    std::function<void(orders_scene&)> reach;
    std::function<void(orders_scene&)> send;
    // The stack when the request goes: where a refusal leaves the driver unless `refused` says otherwise, and
    // where the lost link does unless `dropped` does.
    std::vector<int> at;
    // Where the grant leads; empty: the program ends.
    std::vector<int> lands;
    std::vector<int> refused = {};
    std::vector<int> dropped = {};
    // The columns that apply (a message cannot cover a message, nor come before the login).
    std::vector<column> columns = every_column;
    // Sent before the login (request_logged_out.script): no message comes, and a lost link is not taken up again.
    bool logged_out = false;
    // The request goes on a link of its own that closes behind the answer: the close waits with the answer.
    bool own_link = false;
    // A grant's records that move the screen's subject as a server does (the taken order leaves list 1, the
    // order reaches its next status); empty: none beyond `granted`.
    std::string moved = {};
    // The screen's subject removed and another given in its place, then the grant for the first; empty: the
    // request has no subject. Where the driver lands then, with the result dropped.
    std::string replaced = {};
    std::vector<int> replaced_lands = {};
    // How long the request may go without its result (the login connects first).
    int seconds = 30;
    // The records of an answer without a result where a grant brings none.
    std::string unanswered = R"({"currency":{"precision":0.5}})";
    // Where a grant after the request's time leads once the driver has gone back from the screen (its time over,
    // the screen free); empty: the row has no such column (back stays on the screen, or leads elsewhere).
    std::optional<std::vector<int>> left_lands = {};
    // After its time the driver sends the request again (the bill's close, which ran out, goes again).
    bool sends_again = false;
    // The records that come at once when the driver goes back before the late grant; empty: `granted`.
    std::string left_records = {};
};

const std::vector<column> logged_out_columns = {column::other_result, column::link_drop, column::twice};

void push_and_show(orders_scene& s, int id, std::shared_ptr<const panel_param> param = {}) {
    s.manager->push_panel(id, std::move(param));
    ASSERT_TRUE(s.wait([&] { return s.current_panel_id() == id; }, "the screen"));
    s.run();
}

// The server's cue for a late result: it comes with the answer to the confirmation of message 99. sounds_before:
// the count of sounds played before it. False when it did not come.
bool deliver_late_result(orders_scene& s, size_t& sounds_before) {
    const size_t before_result = s.forwarded();
    sounds_before = s.sounds().size();
    s.ctl().msg_read(99);
    if (!s.wait([&] { return s.forwarded() > before_result; }, "the late result")) {
        return false;
    }
    s.run();
    return true;
}

void wait_for(orders_scene& s, int id) {
    ASSERT_TRUE(s.wait([&] { return s.current_panel_id() == id; }, "the screen"));
    s.run();
}

std::vector<request_row> rows() {
    std::vector<request_row> table;
    table.push_back(
        {"take order",
         R"({"order":{"s-id":"O1","l-type":1,"st":2,"af":{"t":"ул. Ленина, 1","tx":""}}})",
         R"({"set-driver")",
         "set-driver",
         R"({"order":{"s-id":"O1","l-type":4,"s":2,"af":{"t":"ул. Ленина, 1","tx":""}}})",
         [](orders_scene& s) {
             s.open_list(1);
             ASSERT_TRUE(s.tap_text(L"ул. Ленина, 1"));
         },
         [](orders_scene& s) {
             s.tap(*static_cast<panel_take_order&>(*s.manager->panel_for(panel_take_order::id)).take_button());
         },
         {12, 6, 2},
         {21, 2}});
    // As a dispatch server answers it: the order the driver's, out of list 1, then the result.
    table.back().moved = table.back().granted + R"({"odel":{"l-type":1,"s-ids":["O1"]}})";
    table.back().replaced =
        R"({"odel":{"l-type":1,"s-ids":["O1"]}}{"order":{"s-id":"O2","l-type":1,"st":2,"af":{"t":"ул. Мира, 3","tx":""}}})";
    table.back().replaced_lands = {2};
    table.back().left_lands = std::vector<int>{21, 2};
    table.back().left_records = table.back().moved;
    table.push_back(
        {"the offer's accept",
         offer(false),
         R"({"order-offer-accept")",
         "order-offer-accept",
         current_order(2),
         [](orders_scene& s) { wait_for(s, panel_ids::order_offer); },
         [](orders_scene& s) {
             s.tap(*static_cast<panel_order_offer&>(*s.manager->panel_for(panel_ids::order_offer)).take_button());
         },
         {30, 2},
         {2}});
    table.back().replaced = offer(false, "O-2");
    table.back().replaced_lands = {30, 2};
    table.push_back(
        {"the offer's reject",
         offer(false),
         R"({"order-offer-reject")",
         "order-offer-reject",
         "",
         [](orders_scene& s) { wait_for(s, panel_ids::order_offer); },
         [](orders_scene& s) {
             s.tap(*static_cast<panel_order_offer&>(*s.manager->panel_for(panel_ids::order_offer)).reject_button());
         },
         {30, 2},
         {2}});
    table.back().replaced = offer(false, "O-2");
    table.back().replaced_lands = {30, 2};
    table.push_back(
        {"the fine's rejection",
         offer(true),
         R"({"order-offer-reject")",
         "order-offer-reject",
         "",
         [](orders_scene& s) {
             wait_for(s, panel_ids::order_offer);
             s.tap(*static_cast<panel_order_offer&>(*s.manager->panel_for(panel_ids::order_offer)).reject_button());
             wait_for(s, panel_ids::offer_rejection);
         },
         [](orders_scene& s) {
             s.tap(*static_cast<panel_order_offer_fine_rejection&>(*s.manager->panel_for(panel_ids::offer_rejection))
                        .reject_button());
         },
         {34, 30, 2},
         {33, 34, 30, 2},
         {},
         {30, 2}});
    // The next offer raises the offer screen over the notices.
    table.back().replaced = offer(true, "O-2");
    table.back().replaced_lands = {30, 2};
    table.push_back({"on the way: \"На месте\"",
                     current_order(2),
                     R"({"driver-arrive")",
                     "driver-arrive",
                     "",
                     [](orders_scene& s) { push_and_show(s, panel_ids::on_the_way); },
                     [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"На месте")); },
                     {21, 2},
                     {22, 2}});
    table.back().moved = current_order(3);
    table.back().unanswered = current_order(2);
    table.back().replaced = current_order_replaced(2);
    table.back().replaced_lands = {21, 2};
    table.back().left_lands = std::vector<int>{22, 2};
    table.push_back({"waiting: \"Поехали\"",
                     current_order(3),
                     R"({"execute-order")",
                     "execute-order",
                     "",
                     [](orders_scene& s) { push_and_show(s, panel_ids::arrived); },
                     [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"Поехали")); },
                     {22, 2},
                     {24, 2}});
    table.back().moved = current_order(8);
    table.back().unanswered = current_order(3);
    table.back().replaced = current_order_replaced(3);
    table.back().replaced_lands = {22, 2};
    table.back().left_lands = std::vector<int>{24, 2};
    table.push_back({"the bill's close",
                     current_order(8),
                     R"({"close-order")",
                     "close-order",
                     "",
                     [](orders_scene& s) {
                         push_and_show(s, panel_work_execute::id);
                         static_cast<panel_work_execute&>(*s.manager->panel_for(panel_work_execute::id)).finish_ride();
                         wait_for(s, panel_ids::bill);
                     },
                     [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"Завершить заказ")); },
                     {25, 24, 2},
                     {2}});
    table.back().moved = R"({"odel":{"l-type":4,"s-ids":["O-1"]}})";
    table.back().sends_again = true;
    table.push_back(
        {"driver status",
         "",
         R"({"set-driver-status")",
         "set-driver-status",
         R"({"session-param":{"dt":1600056300000,"tzo":10800000,"area-id":13,"area-queue":1,"driver-status":2}})",
         [](orders_scene& s) { push_and_show(s, panel_ids::driver_status); },
         [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"На обеде")); },
         {8, 2},
         {2}});
    table.back().left_lands = std::vector<int>{2};
    table.push_back({"parking",
                     "",
                     R"({"set-parking")",
                     "set-parking",
                     "",
                     [](orders_scene& s) { push_and_show(s, panel_ids::park_list, make_number_param(12)); },
                     [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"Вокзал")); },
                     {10, 2},
                     {2}});
    table.back().left_lands = std::vector<int>{2};
    table.push_back({"car",
                     "",
                     R"({"set-work-wheel")",
                     "set-work-wheel",
                     "",
                     [](orders_scene& s) {
                         push_and_show(s, panel_ids::set_car, std::make_shared<car_param>(car_param::change_car, 0));
                     },
                     [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"Киа Рио")); },
                     {20, 2},
                     {2}});
    table.back().left_lands = std::vector<int>{2};
    table.push_back({"buying a shift",
                     R"({"shift":{"id":11,"n":"Дневная","c":300,"dur":12,"status":1,"st-dt-str":"08:00"}})",
                     R"({"buy-shift")",
                     "buy-shift",
                     R"({"sell-shift":{"id-sell":801,"id-shift":11,"st-dt":1600300000000,"status":1}})",
                     [](orders_scene& s) {
                         s.manager->push_panel(panel_ids::shift_list);
                         push_and_show(s, panel_ids::take_shift, make_number_param(11));
                     },
                     [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"Купить смену")); },
                     {16, 15, 2},
                     {15, 2}});
    table.back().moved = R"({"shift-del":{"ids":[11]}})" + table.back().granted;
    table.back().left_lands = std::vector<int>{15, 2};
    table.push_back({"the exit's \"Завершить работу\"",
                     "",
                     R"({"shift-end")",
                     "shift-end",
                     "",
                     [](orders_scene& s) { push_and_show(s, panel_ids::exit); },
                     [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"Завершить работу")); },
                     {17, 2},
                     {}});
    table.back().left_lands = std::vector<int>{};
    table.push_back({"a message read",
                     R"({"msg":{"id":42,"txt":"Первое сообщение"}})",
                     R"({"msg-read":{"id":42})",
                     "msg-read",
                     R"({"msg-del":{"ids":[42]}})",
                     [](orders_scene& s) { wait_for(s, panel_ids::dialog); },
                     [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"Ok")); },
                     {2},
                     {2},
                     {-2, 2},
                     {-2, 2},
                     {column::other_result, column::link_drop, column::twice}});
    table.push_back(
        {"the preliminary-order question",
         R"({"order":{"s-id":"P-1","l-type":3,"s":6,"tt":1600058100000,"af":{"t":"Вокзальная, 2","tx":""}}})",
         R"({"commit-driver")",
         "commit-driver",
         R"({"order":{"s-id":"P-1","l-type":3,"s":7,"tt":1600058100000,"af":{"t":"Вокзальная, 2","tx":""}}})",
         [](orders_scene& s) {
             s.advance(std::chrono::seconds(10));
             wait_for(s, panel_ids::dialog);
         },
         [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"Да")); },
         {2},
         {2},
         {},
         {},
         {column::other_result, column::link_drop, column::twice}});
    table.push_back({"the PIN login",
                     "",
                     R"({"login")",
                     "login",
                     session + world,
                     [](orders_scene& s) { push_and_show(s, panel_login::id, std::make_shared<login_param>(0, 77)); },
                     [](orders_scene& s) {
                         auto& pin = static_cast<panel_login&>(*s.manager->panel_for(panel_login::id));
                         for (const int key : {0, 1, 2, 3}) { // "1234"
                             const rect& r = pin.keys()->key_rect(key);
                             s.tap(r.x + r.w / 2, r.y + r.h / 2);
                         }
                     },
                     {panel_login::id, 2},
                     {2},
                     {},
                     {},
                     logged_out_columns,
                     true});
    table.back().seconds = 40;
    table.push_back({"the start screen's call signs",
                     "",
                     R"({"get-callsign-list-for-device")",
                     "get-callsign-list-for-device",
                     R"({"callsign-info":{"callsign-name":"А-17","driver-id":77}})",
                     [](orders_scene& s) { push_and_show(s, panel_start2::id); },
                     [](orders_scene& s) {
                         const list_view& list =
                             *static_cast<panel_start2&>(*s.manager->panel_for(panel_start2::id)).list();
                         const rect& r = list.get_rect();
                         s.tap(r.x + r.w / 2, r.y + list.source()->row_size(0).height / 2);
                     },
                     {panel_start2::id, 2},
                     {panel_ids::set_signcall, panel_start2::id, 2},
                     {},
                     {},
                     logged_out_columns,
                     true,
                     true});
    return table;
}

zel_api::update_mask other_result() {
    auto result = std::make_shared<zel_api::command::cmd_result>();
    result->cmd_name = L"gps-position";
    result->ok = true;
    zel_api::update_mask mask;
    mask.set(L"cmd-result");
    mask.set_payload(result);
    return mask;
}

struct request_cell {
    request_row row;
    column col;
};

void PrintTo(const request_cell& c, std::ostream* os) {
    *os << c.row.name << ", " << column_name(c.col);
}

class request_rule : public ::testing::TestWithParam<request_cell> {};

std::string printed(const std::vector<int>& stack) {
    return ::testing::PrintToString(stack);
}

TEST_P(request_rule, TheLockEndsOnceTheDriverLandsAndTheRequestGoesOnce) {
    const request_row& row = GetParam().row;
    const column col = GetParam().col;
    const bool drop = col == column::link_drop;
    const bool granted = col != column::cover_refused;
    const bool late_covered = col == column::late_cover_lost || col == column::late_cover_expired;
    const bool covered = col == column::cover_granted || col == column::cover_refused || col == column::moved ||
                         col == column::replaced || late_covered;
    const bool left = col == column::late_left || col == column::late_left_key;
    const bool late =
        col == column::late || col == column::late_replaced || left || col == column::late_moved_on || late_covered;
    const bool replaced = col == column::replaced || col == column::replaced_shown || col == column::late_replaced;
    std::string before = granted ? row.granted : "";
    if (col == column::moved) {
        before = row.moved;
    } else if (replaced) {
        before = row.replaced;
    } else if (left && !row.left_records.empty()) {
        before = row.left_records;
    }
    if ((col == column::no_result || late) && before.empty()) {
        before = row.unanswered;
    }
    if (covered) {
        before = R"({"msg":{"id":41,"txt":"Сообщение диспетчера"}})" + before;
    }
    orders_scene s;
    // The link kept up through the request's time, as a real server's keep-alives keep it.
    s.keepalive_ms = late ? 100 : 0;
    const std::string result = col == column::no_result ? ""
                                                        : R"({"cmd-result":{"cmd-name":")" + row.command +
                                                              R"(","ok":)" + (granted ? "1" : "0") + "}}";
    const std::map<std::string, std::string> values = {{"LOGIN", session + world + row.login},
                                                       {"REQUEST", row.request},
                                                       {"REQUEST_NAME", row.command},
                                                       {"BEFORE", before},
                                                       {"RESULT", result}};
    if (row.logged_out) {
        ASSERT_NO_FATAL_FAILURE(
            s.open_logged_out(drop ? "request_logged_out_drop.script" : "request_logged_out.script", values));
    } else {
        ASSERT_NO_FATAL_FAILURE(s.open_logged_in(drop   ? "request_drop.script"
                                                 : late ? "request_late.script"
                                                        : "request_answer.script",
                                                 values));
    }
    ASSERT_NO_FATAL_FAILURE(row.reach(s));
    if (!late) {
        s.hold_results_of(utf8_to_wide(row.command), row.own_link);
    }
    const size_t answers_before = s.forwarded();
    ASSERT_NO_FATAL_FAILURE(row.send(s));
    if (!drop && !(col == column::no_result && row.own_link)) {
        // (A dropped link, or one of the request's own, may have ended it already.)
        EXPECT_GT(s.manager->lock_count(), 0) << "the request locks";
    }
    const auto landed = [&](const std::vector<int>& where) {
        return [&s, &where] {
            return s.manager->lock_count() == 0 && !s.manager->switch_pending() &&
                   (where.empty() ? !s.processes.ends().empty() : s.stack_ids() == where);
        };
    };
    const std::vector<int>& refused = row.refused.empty() ? row.at : row.refused;
    // Where the driver went on his own before a late result: it moves him no further.
    std::vector<int> moved_to;
    const std::vector<int>& lands = replaced                       ? row.replaced_lands
                                    : left                         ? *row.left_lands
                                    : col == column::late_moved_on ? moved_to
                                    : late_covered                 ? row.at
                                    : granted                      ? row.lands
                                                                   : refused;
    size_t sent = 1;

    switch (col) {
    case column::other_result:
    case column::twice:
        ASSERT_TRUE(s.wait([&] { return s.held() == 1; }, "the answer"));
        if (col == column::other_result) {
            s.manager->post_command(other_result());
            s.run();
            EXPECT_GT(s.manager->lock_count(), 0) << "another request's result leaves the lock";
            EXPECT_EQ(s.stack_ids(), row.at);
        }
        s.release_held(col == column::twice ? 2 : 1);
        if (col == column::other_result && !landed(lands)()) {
            // A wait that follows the grant holds the GUI to its own end as well.
            s.manager->post_command(other_result());
            s.run();
            EXPECT_TRUE(landed(lands)() || s.manager->lock_count() > 0)
                << "another request's result frees a wait: " << printed(s.stack_ids());
        }
        break;
    case column::replaced_shown:
        ASSERT_TRUE(s.wait([&] { return s.held() == 1; }, "the answer"));
        s.release_held();
        break;
    case column::no_result:
        ASSERT_TRUE(s.wait([&] { return s.forwarded() > answers_before; }, "the answer's records"));
        s.run();
        if (!row.own_link) { // (a link of its own closes behind the records: that ends it)
            // A second short of its time, or of the silence that drops the link when its time is longer (the
            // login's), the request still waits; by its time it has ended, by that time or by the silent link's
            // loss, which the listener thread reports when it next looks.
            const int waits = std::min(row.seconds, controller_::controller::silence_limit_seconds) - 1;
            s.advance(std::chrono::seconds(waits));
            EXPECT_GT(s.manager->lock_count(), 0) << "the request waits its time";
            s.advance(std::chrono::seconds(row.seconds - waits));
            EXPECT_TRUE(s.wait([&] { return s.manager->lock_count() == 0; }, "the request's end in its time"));
        }
        break;
    case column::cover_granted:
    case column::cover_refused:
    case column::moved:
    case column::replaced:
        ASSERT_TRUE(s.wait([&] { return s.current_panel_id() == panel_ids::dialog && s.held() == 1; },
                           "the message, with the answer behind it"));
        EXPECT_GT(s.manager->lock_count(), 0) << "the answer is still on its way";
        s.release_held();
        EXPECT_EQ(s.manager->lock_count(), 0) << "the answer ends the lock: the message can be answered";
        ASSERT_TRUE(s.tap_text(L"Ok"));
        break;
    case column::late:
    case column::late_replaced:
    case column::late_left:
    case column::late_left_key:
    case column::late_moved_on:
    case column::late_cover_lost:
    case column::late_cover_expired: {
        ASSERT_TRUE(s.wait([&] { return s.forwarded() > answers_before; }, "the answer's records"));
        s.run();
        ASSERT_TRUE(s.advance_alive(std::chrono::seconds(29)));
        EXPECT_GT(s.manager->lock_count(), 0) << "the request waits its time";
        ASSERT_TRUE(s.advance_alive(std::chrono::seconds(1)));
        EXPECT_TRUE(s.wait([&] { return s.manager->lock_count() == 0; }, "the request's end in its time"));
        if (left) {
            if (col == column::late_left) {
                s.manager->back();
            } else {
                // The window's key: its down moves nothing, its up steps back; the two are one step.
                platform::headless::key_down(VK_RETURN);
                s.run();
                platform::headless::key_up(VK_RETURN);
            }
            s.run();
            EXPECT_EQ(s.stack_ids(), std::vector<int>(row.at.begin() + 1, row.at.end())) << "the driver went back";
        }
        if (col == column::late_moved_on) {
            // Back (where the screen lets him), another screen, and there a tap that opens one more (a key that
            // moves nothing would not count); after the result, back to where he was.
            s.manager->back();
            s.run();
            push_and_show(s, panel_ids::my_info);
            platform::headless::key_down(VK_DOWN);
            platform::headless::key_up(VK_DOWN);
            ASSERT_TRUE(s.tap_text(L"Рейтинг"));
            wait_for(s, panel_ids::my_rating);
            moved_to = s.stack_ids();
            moved_to.erase(moved_to.begin());
        }
        if (row.sends_again && !late_covered && col != column::late_moved_on) {
            // The request that ran out is over: the driver's second tap sends it again.
            ASSERT_NO_FATAL_FAILURE(row.send(s));
            EXPECT_TRUE(s.wait([&] { return s.received_containing(row.request).size() == 2; }, "the second request"));
            sent = 2;
        }
        ASSERT_TRUE(s.advance_alive(std::chrono::seconds(1)));
        // The result comes 31 s after the send.
        size_t sounds_before = 0;
        ASSERT_TRUE(deliver_late_result(s, sounds_before));
        if (col == column::late_moved_on) {
            EXPECT_EQ(s.sounds().size(), sounds_before) << "a late result the driver moved past sounds nothing";
            EXPECT_EQ(s.current_panel_id(), panel_ids::my_rating) << "nor moves him";
            platform::headless::key_up(VK_RETURN);
            s.run();
        }
        if (col == column::late_cover_lost) {
            // The server's cue: the link closes at the confirmation of message 98; the terminal logs in again.
            const size_t logins = s.received_containing(R"({"login":)").size();
            s.ctl().msg_read(98);
            ASSERT_TRUE(s.wait([&] { return s.received_containing(R"({"login":)").size() > logins; }, "the reconnect"));
            ASSERT_TRUE(s.wait([&] { return s.ctl().is_logged_in() && s.manager->lock_count() == 0; }, "the login"));
        }
        if (col == column::late_cover_expired) {
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(s.advance_alive(std::chrono::seconds(manager_2::late_answer_seconds / 2)));
            }
        }
        if (late_covered) {
            ASSERT_TRUE(s.wait([&] { return s.current_panel_id() == panel_ids::dialog; }, "the message"));
            ASSERT_TRUE(s.tap_text(L"Ok"));
        }
        break;
    }
    case column::link_drop:
        if (row.logged_out) {
            break; // nothing logs in again: the landing is the lock's end
        }
        ASSERT_TRUE(s.wait([&] { return s.received_containing(R"({"login":)").size() >= 2; }, "the reconnect"));
        break;
    }
    const std::vector<int>& expected = drop                       ? (row.dropped.empty() ? row.at : row.dropped)
                                       : col == column::no_result ? row.at
                                                                  : lands;
    // Waits that follow a grant end on the stepped clock.
    for (int i = 0; i < 3 && !landed(expected)(); ++i) {
        s.advance(std::chrono::seconds(3));
    }
    EXPECT_TRUE(s.wait(landed(expected), "the landing"))
        << printed(s.stack_ids()) << " lock " << s.manager->lock_count() << ", expected " << printed(expected);
    s.run();
    EXPECT_EQ(s.manager->lock_count(), 0);
    EXPECT_EQ(s.received_containing(row.request).size(), sent) << s.dispatch_server->transcript();
    if (!expected.empty()) {
        EXPECT_TRUE(s.processes.ends().empty()) << "the program ended";
    }
}

std::vector<request_cell> cells() {
    std::vector<request_cell> all;
    for (const request_row& row : rows()) {
        for (const column col : row.columns) {
            all.push_back({row, col});
        }
        // The records' columns: under the message where one can come, wherever the row has such records.
        const bool coverable =
            std::find(row.columns.begin(), row.columns.end(), column::cover_granted) != row.columns.end();
        if (coverable && !row.moved.empty()) {
            all.push_back({row, column::moved});
        }
        if (coverable && !row.replaced.empty()) {
            all.push_back({row, column::replaced});
            all.push_back({row, column::replaced_shown});
        }
        all.push_back({row, column::no_result});
        // The results after the request's time: on the dispatch link, which stays up.
        if (!row.logged_out) {
            all.push_back({row, column::late});
            if (coverable && !row.replaced.empty()) {
                all.push_back({row, column::late_replaced});
            }
            if (row.left_lands) {
                all.push_back({row, column::late_left});
            }
            all.push_back({row, column::late_moved_on});
            // (An offer's screens come back over the message at the new login and at its deadline.)
            if (coverable && row.login.find("order-offer") == std::string::npos) {
                all.push_back({row, column::late_cover_lost});
                all.push_back({row, column::late_cover_expired});
            }
        }
    }
    // The step back through the window's key, after every other cell.
    for (const request_row& row : rows()) {
        if (row.left_lands && !row.logged_out) {
            all.push_back({row, column::late_left_key});
        }
    }
    return all;
}

std::string cell_name(const ::testing::TestParamInfo<request_cell>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* p : {info.param.row.name, "_", column_name(info.param.col)}) {
        for (const char* c = p; *c; ++c) {
            const unsigned char u = static_cast<unsigned char>(*c);
            name += (u < 128 && std::isalnum(u)) ? *c : '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(requests, request_rule, ::testing::ValuesIn(cells()), cell_name);

// The take's result after its time, after one input of the driver's through the window (a pen or a key): an
// input that did nothing (a text, a blank place, the tab already checked, a disabled control, an arrow key on a
// text too short to scroll) counts for nothing, and neither does the back key's down before its up steps back;
// the late grant leads where it would have led in time. An input that did something (a tab changed, a second
// step back, another order's screen opened) moved the driver on: the grant moves nothing.
struct input_case {
    const char* name;
    std::function<void(orders_scene&)> input;
    // Where the driver stays; none: the grant leads on, as in time.
    std::optional<std::vector<int>> stays = {};
    // The orders of the login beside the one taken; with `own_rates`, the taken one's own rates open its tariff tab.
    std::string more_orders = {};
    bool own_rates = false;
};

void PrintTo(const input_case& c, std::ostream* os) {
    *os << c.name;
}

panel_take_order& take_panel(orders_scene& s) {
    return static_cast<panel_take_order&>(*s.manager->panel_for(panel_take_order::id));
}

void key(UINT code) {
    platform::headless::key_down(code);
    platform::headless::key_up(code);
}

std::vector<input_case> input_cases() {
    return {
        {"a tap on the order's text", [](orders_scene& s) { ASSERT_TRUE(s.tap_text(L"ул. Ленина, 1")); }},
        {"a tap on the tab already checked", [](orders_scene& s) { s.tap(*take_panel(s).order_tab()); }},
        {"a tap on the disabled tariff tab", [](orders_scene& s) { s.tap(*take_panel(s).tariff_tab()); }},
        {"a tap on the blank between the buttons",
         [](orders_scene& s) {
             const rect back = take_panel(s).back_button()->get_rect();
             const rect take = take_panel(s).take_button()->get_rect();
             s.tap((back.x + back.w + take.x) / 2, take.y + take.h / 2);
         }},
        {"a tap where the hidden scroll arrow lies",
         [](orders_scene& s) { s.tap(*take_panel(s).scroll_down_button()); }},
        {"the down arrow key on a text too short to scroll", [](orders_scene&) { key(VK_DOWN); }},
        {"the up arrow key", [](orders_scene&) { key(VK_UP); }},
        {"the back key", [](orders_scene&) { key(VK_RETURN); }},
        {"the screen's \"Назад\"", [](orders_scene& s) { s.tap(*take_panel(s).back_button()); }},
        {"the tariff tab checked", [](orders_scene& s) { s.tap(*take_panel(s).tariff_tab()); },
         std::vector<int>{12, 6, 2}, "", true},
        {"two steps back",
         [](orders_scene& s) {
             key(VK_RETURN);
             s.run();
             key(VK_RETURN);
         },
         std::vector<int>{2}},
        {"back, then another order's screen opened",
         [](orders_scene& s) {
             key(VK_RETURN);
             s.run();
             ASSERT_TRUE(s.wait([&] { return s.current_panel_id() == panel_ids::orders_list; }, "the list"));
             ASSERT_TRUE(s.tap_text(L"ул. Мира, 9"));
         },
         std::vector<int>{12, 6, 2}, R"({"order":{"s-id":"O9","l-type":1,"st":2,"af":{"t":"ул. Мира, 9","tx":""}}})"},
    };
}

class late_after_input : public ::testing::TestWithParam<input_case> {};

TEST_P(late_after_input, AnInputThatDidNothingLeavesTheLateGrantItsWay) {
    const input_case& c = GetParam();
    const request_row row = rows().front(); // the take
    std::string login = row.login;
    if (c.own_rates) {
        login.insert(login.find(R"(,"af")"), R"(,"dct":{"n":"Эконом","p":120,"pd":2.5,"pt":10})");
    }
    orders_scene s;
    s.keepalive_ms = 100;
    // As a dispatch server answers the take at once, its result held back: the order the driver's, out of list 1.
    ASSERT_NO_FATAL_FAILURE(s.open_logged_in(
        "request_late.script", {{"LOGIN", session + world + login + c.more_orders},
                                {"REQUEST", row.request},
                                {"REQUEST_NAME", row.command},
                                {"BEFORE", row.moved},
                                {"RESULT", R"({"cmd-result":{"cmd-name":")" + row.command + R"(","ok":1}})"}}));
    ASSERT_NO_FATAL_FAILURE(row.reach(s));
    const size_t answers_before = s.forwarded();
    ASSERT_NO_FATAL_FAILURE(row.send(s));
    ASSERT_TRUE(s.wait([&] { return s.forwarded() > answers_before; }, "the answer's records"));
    s.run();
    ASSERT_TRUE(s.advance_alive(std::chrono::seconds(30)));
    ASSERT_TRUE(s.wait([&] { return s.manager->lock_count() == 0; }, "the request's end in its time"));
    ASSERT_EQ(s.stack_ids(), row.at);

    ASSERT_NO_FATAL_FAILURE(c.input(s));
    s.run();
    const std::vector<int> after_input = s.stack_ids();
    ASSERT_TRUE(s.advance_alive(std::chrono::seconds(1)));
    size_t sounds_before = 0;
    ASSERT_TRUE(deliver_late_result(s, sounds_before));
    const std::vector<int> expected = c.stays.value_or(row.lands);
    const auto landed = [&] {
        return s.manager->lock_count() == 0 && !s.manager->switch_pending() && s.stack_ids() == expected;
    };
    for (int i = 0; i < 3 && !landed(); ++i) {
        s.advance(std::chrono::seconds(3));
    }
    EXPECT_TRUE(s.wait(landed, "the landing")) << "after the input " << printed(after_input) << ", now "
                                               << printed(s.stack_ids()) << ", expected " << printed(expected);
    if (c.stays) {
        EXPECT_EQ(s.sounds().size(), sounds_before) << "a late result the driver moved past sounds nothing";
    } else {
        EXPECT_EQ(s.current_panel_id(), panel_ids::on_the_way) << "the order's screen, \"Взять заказ\" no more";
    }
    EXPECT_EQ(s.received_containing(row.request).size(), 1u);
}

std::string input_name(const ::testing::TestParamInfo<input_case>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.name; *c; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        name += (u < 128 && std::isalnum(u)) ? *c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(inputs, late_after_input, ::testing::ValuesIn(input_cases()), input_name);

} // namespace
} // namespace zel::form::test
