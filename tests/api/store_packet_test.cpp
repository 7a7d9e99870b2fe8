// Received packets replayed through the store: the update mask of each, and what the getters return after it.
#include "api/database.h"
#include "foundation/device_info.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace zel_api::test {
namespace {

using names = std::set<std::wstring>;

// Replays the first packet of the recorded "login_answer" set, then checks the bits it sets and
// what each getter returns. The order-life test below feeds the same packet first, so that the
// reference tariff "T-15" is in the store.
TEST_F(store_test, login_answer_stores_parameters_and_reference_data) {
    const update_mask mask = feed(store_packets("login_answer").at(0));
    EXPECT_EQ(names_in(mask),
              (names{L"session-fix-param", L"session-param", L"ref-area", L"ref-rate", L"nda", L"adc", L"cmd-result"}));
    // The payload is the "cmd-result" object carried in the mask. ASSERT stops the test here
    // instead of dereferencing a null pointer below.
    ASSERT_NE(mask.payload(), nullptr);
    EXPECT_EQ(mask.payload()->cmd_name, L"login");
    EXPECT_TRUE(mask.payload()->ok);

    // Each pointer getter is asserted non-null before its member is read, so a missing record
    // fails one check instead of crashing the test.
    ASSERT_NE(db_.get_session_fix_param(), nullptr);
    EXPECT_EQ(db_.get_session_fix_param()->driver_fio, L"Иванов Иван Иванович");
    ASSERT_NE(db_.get_session_param(), nullptr);
    EXPECT_EQ(db_.get_session_param()->driver_status, 4);
    ASSERT_NE(db_.get_currency(), nullptr);
    EXPECT_EQ(db_.get_currency()->precision(), 0.5f);
    // Areas are appended, never merged: both records of id 13 stay, in arrival order.
    const auto areas = db_.get_areas();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[1]->n, L"Вокзал");
    EXPECT_EQ(areas[2]->n, L"Вокзал, стоянка 2");
    EXPECT_EQ(db_.get_rates().size(), 1u);
    ASSERT_NE(db_.find_riv(1), nullptr);
    EXPECT_EQ(db_.find_riv(1)->v, 4);
    ASSERT_NE(db_.get_tariff(L"T-15"), nullptr);
    EXPECT_EQ(db_.get_tariff(L"T-15")->pp, 99.5f);
    // The lookup by id does not match the same id written in another case: "t-15" finds nothing,
    // while "T-15" is held.
    EXPECT_EQ(db_.find_tariff(L"t-15"), nullptr);
    ASSERT_NE(db_.get_cars(), nullptr);
    EXPECT_EQ(db_.get_cars()->freecars.size(), 1u);
    ASSERT_NE(db_.find_nda(12), nullptr);
    EXPECT_EQ(db_.find_nda(12)->c, 5);
    ASSERT_NE(db_.find_adc(13), nullptr);
    EXPECT_EQ(db_.find_adc(13)->q, 1);
    // The login answer also sets the server clock. The session test below shows that the offset of
    // 100 is kept by a later packet that lacks "dt".
    EXPECT_EQ(db_.get_server_clock()->offset(), 100);
    EXPECT_EQ(db_.get_server_clock()->server_seconds(), 10800);
    EXPECT_EQ(db_.get_server_clock()->server_now(), 1'600'000'100);
}

TEST_F(store_test, order_offer_and_its_notices) {
    // feed_all returns one mask per packet of the named set, in the order the packets were fed.
    // Here each of the three packets sets exactly one bit.
    const std::vector<update_mask> masks = feed_all("order_offer");
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(names_in(masks[0]), names{L"order-offer"});
    EXPECT_EQ(names_in(masks[1]), names{L"order-offer-timeout"});
    EXPECT_EQ(names_in(masks[2]), names{L"order-offer-cancel"});
    const auto offer = db_.get_order_offer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->s_order_id, L"2001");
    EXPECT_TRUE(offer->fineable);
    EXPECT_EQ(offer->order.s_id, L"2001");
    // The offered order is the offer's own, not an order of list 1, and plays no new-order sound.
    EXPECT_TRUE(db_.get_orders_1().empty());
    EXPECT_TRUE(sounds_.empty());
}

// Follows order "3001" from list 1 through statuses 2 to 8 in list 4, then to its deletion. After
// each packet it checks the mask, the list, the current order, both status stamps and the
// taximeter. The login answer is fed first so that tariff "T-15" can price the ride.
TEST_F(store_test, order_life_through_statuses_1_to_8_and_deletion) {
    feed(store_packets("login_answer").at(0));
    const std::vector<std::wstring> packets = store_packets("order_life");
    struct step {
        names mask;
        // The expected size of list 1 after the packet: 1 only while the order is still offered
        // there.
        std::size_t in_list_1;
        int current_status; // 0: no current order
        int64_t status2_at; // seconds after the start; -1: empty stamp
        int64_t status3_at;
        // Expected true only at status 8, when the ride runs.
        bool taximeter_running;
    };
    // Packet i, counted from 0, arrives i*60 seconds after the start. Packet 2 (i=1) moves the
    // order to list 4 at status 2 and stamps 60. Packet 3 stamps status 3 at 120. The last packet
    // deletes the order, which ends the ride and clears the current order, while both stamps keep
    // their times.
    const std::vector<step> steps = {
        {{L"order"}, 1, 0, -1, -1, false},
        {{L"odel", L"order", L"cmd-result"}, 0, 2, 60, -1, false},
        {{L"order", L"cmd-result"}, 0, 3, 60, 120, false},
        {{L"order"}, 0, 4, 60, 120, false},
        {{L"order"}, 0, 5, 60, 120, false},
        {{L"order"}, 0, 6, 60, 120, false},
        {{L"order"}, 0, 7, 60, 120, false},
        {{L"order", L"cmd-result"}, 0, 8, 60, 120, true},
        {{L"odel", L"cmd-result"}, 0, 0, 60, 120, false},
    };
    ASSERT_EQ(packets.size(), steps.size());
    // Stamps are held in whole seconds, so the expected times are built from the start in seconds.
    const int64_t start_s = test_start_ms / 1000;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("packet " + std::to_string(i + 1));
        // Advances by the gap between the target and the clock's present steady time, so each
        // packet lands exactly on its minute whatever earlier steps moved the clock. For example,
        // with the clock at start+60000 and i=2, it advances 60000 ms.
        clock_.advance_ms(test_start_ms + static_cast<int64_t>(i) * 60'000 - clock_.steady_ms());
        const step& s = steps[i];
        EXPECT_EQ(names_in(feed(packets[i])), s.mask);
        EXPECT_EQ(db_.get_orders_1().size(), s.in_list_1);
        const auto current = db_.get_current_order();
        if (s.current_status == 0) {
            EXPECT_EQ(current, nullptr);
        } else {
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->s_id, L"3001");
            EXPECT_EQ(current->s, s.current_status);
            // Members an update lacks keep their values.
            EXPECT_EQ(current->af.t, L"ул. Ленина, 10");
            // The current order is the very record held in list 4, not a copy of it.
            EXPECT_EQ(current, db_.find_order(4, L"3001"));
        }
        const status_stamp stamp2 = db_.get_status2_stamp();
        const status_stamp stamp3 = db_.get_status3_stamp();
        // An empty stamp reads as time 0 with an empty order id.
        EXPECT_EQ(stamp2.time, s.status2_at < 0 ? 0 : start_s + s.status2_at);
        EXPECT_EQ(stamp2.order_id, s.status2_at < 0 ? L"" : L"3001");
        EXPECT_EQ(stamp3.time, s.status3_at < 0 ? 0 : start_s + s.status3_at);
        EXPECT_EQ(db_.get_taximeter()->is_running(), s.taximeter_running);
        if (s.taximeter_running) {
            // No "dct": the reference tariff "T-15" prices the ride.
            EXPECT_EQ(db_.get_taximeter()->order_id(), L"3001");
            EXPECT_EQ(db_.get_taximeter()->base_price(), 99.5f);
        }
    }
    // Only the first packet adds a new order, to list 1, so exactly one sound is played over the
    // whole life.
    EXPECT_EQ(sounds_, std::vector<int>{1});
}

// One ride through six recorded packets: it starts, is repriced, outlives a reconnect and two
// deletions that do not name it, and ends with the deletion of its own order.
TEST_F(store_test, ride_starts_reprices_survives_a_reconnect_and_stops_when_its_order_is_deleted) {
    const std::vector<std::wstring> packets = store_packets("ride");
    ASSERT_EQ(packets.size(), 6u);
    // A reference to the taximeter is held across clear_all. The same object keeps running, so the
    // reference stays usable throughout.
    auto& meter = *db_.get_taximeter();
    double north_m = 0.0;
    // Each simulated second advances the clock by one second and delivers one position 10.0
    // further along north_m. Ten seconds cover about 100, which is well over the 50 checked below.
    auto drive = [&](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock_.advance_ms(1000);
            gps_.deliver(north_m += 10.0, 36.0);
        }
    };

    EXPECT_EQ(names_in(feed(packets[0])), names{L"order"});
    ASSERT_TRUE(meter.is_running());
    EXPECT_EQ(meter.order_id(), L"4001");
    EXPECT_EQ(meter.base_price(), 100.0f);
    drive(10);
    const float before = meter.distance();
    EXPECT_GT(before, 50.0f);

    // Every "order" during the ride hands the taximeter the order's rates again.
    feed(packets[1]);
    EXPECT_EQ(meter.base_price(), 120.0f);
    EXPECT_TRUE(meter.is_running());
    // Repricing changes the base price but keeps the distance already covered.
    EXPECT_EQ(meter.distance(), before);

    // A reconnect empties the store; an "odel" of another order must not end the ride.
    db_.clear_all();
    EXPECT_EQ(names_in(feed(packets[2])), names{L"odel"});
    EXPECT_TRUE(meter.is_running());
    // While the ride runs, its dump file exists in the program folder. Once the ride ends the file
    // is gone, as the last check shows.
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "tax_dump.bin"));
    feed(packets[3]);
    EXPECT_TRUE(meter.is_running());
    EXPECT_EQ(meter.distance(), before);
    // Positions still reach the same taximeter after the reconnect, so the distance grows again.
    drive(5);
    EXPECT_GT(meter.distance(), before);

    // An "odel" of another list that names the order leaves the driver's order in work alone.
    feed(packets[4]);
    EXPECT_TRUE(meter.is_running());
    EXPECT_NE(db_.get_current_order(), nullptr);

    // This "odel" names the ride's order in list 4. It stops the meter, clears the current order
    // and removes the dump.
    EXPECT_EQ(names_in(feed(packets[5])), names{L"odel"});
    EXPECT_FALSE(meter.is_running());
    EXPECT_EQ(db_.get_current_order(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "tax_dump.bin"));
}

// After a reconnect emptied the store: until the login's answer has come, an "odel" that leaves list 4 empty
// says nothing of the ride; from the packet after that answer, list 4 is the server's word, and a ride whose
// order it no longer holds (closed on the server while the terminal was offline) ends.
TEST_F(store_test, after_a_reconnect_the_login_decides_whether_the_ride_goes_on) {
    // The ride brings its own "dct" rates, so no reference tariff is needed for it to start.
    const std::wstring ride = LR"({"order":{"s-id":"4001","l-type":4,"s":8,"dct":{"p":100,"cdu":10}}})";
    const std::wstring login_ok = LR"({"cmd-result":{"cmd-name":"login","ok":1}})";
    const std::wstring login_failed = LR"({"cmd-result":{"cmd-name":"login","ok":0,"err":"PIN"}})";
    const std::wstring other_result = LR"({"cmd-result":{"cmd-name":"set-parking","ok":1}})";
    const std::wstring session = LR"({"session-param":{"driver-status":4}})";
    const std::wstring odel_list_1 = LR"({"odel":{"l-type":1,"s-ids":["5001"]}})";
    const std::wstring odel_other = LR"({"odel":{"l-type":4,"s-ids":["4999"]}})";
    const std::wstring other_in_work = LR"({"order":{"s-id":"4002","l-type":4,"s":2}})";
    // Each row lists the packets that follow the reconnect and says whether the ride is still
    // running afterwards. For example, "a failed login" (ok 0) and another command's result do not
    // count as the login's answer. "An odel in the login's answer itself" is judged before that
    // answer counts. A second clear_all after login_ok puts the store back to waiting for a login.
    const struct {
        const char* what;
        std::vector<std::wstring> packets; // after the reconnect's clear_all
        bool running;
    } rows[] = {
        {"an odel before the login", {odel_other, odel_list_1}, true},
        {"listed again in the login's answer", {session + ride + login_ok, odel_list_1, odel_other}, true},
        {"listed again after the answer", {session + login_ok, ride, odel_other}, true},
        {"an odel in the login's answer itself", {session + odel_other + login_ok}, true},
        {"a failed login", {login_failed, odel_other}, true},
        {"another command's result", {other_result, odel_list_1}, true},
        {"gone: an odel of another list after the login", {session + login_ok, odel_list_1}, false},
        {"gone: another order in work", {session + other_in_work + login_ok, odel_other}, false},
        {"gone: named in list 4 before the login", {LR"({"odel":{"l-type":4,"s-ids":["4001"]}})"}, false},
        {"a second reconnect before the login", {login_ok, L"clear_all", odel_list_1}, true},
    };
    // Each row builds its own database, so no row sees another's orders. The fixture's clock, GPS
    // service and program folder are shared by all rows.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The sound callback is ignored in this test.
        database db([](int) {});
        auto& meter = *db.get_taximeter();
        db.process_packet(ride);
        ASSERT_TRUE(meter.is_running());
        // Seven one-second steps, 10 apart, give the ride a distance before the reconnect, which
        // later checks compare against.
        for (int i = 1; i <= 7; ++i) {
            clock_.advance_ms(1000);
            gps_.deliver(i * 10.0, 36.0);
        }
        ASSERT_TRUE(std::filesystem::exists(folder_.path() / "tax_dump.bin"));
        const float before = meter.distance();

        // Capturing starts before the reconnect, so a ride ended by any later packet leaves its
        // message, naming order "4001", in this log.
        log_capture log;
        db.clear_all();
        for (const std::wstring& packet : row.packets) {
            // The sentinel "clear_all" in a row's packets stands for a second reconnect; it is not
            // fed as a packet.
            if (packet == L"clear_all") {
                db.clear_all();
            } else {
                db.process_packet(packet);
            }
        }
        EXPECT_EQ(meter.is_running(), row.running);
        EXPECT_EQ(std::filesystem::exists(folder_.path() / "tax_dump.bin"), row.running);
        if (row.running) {
            EXPECT_EQ(meter.order_id(), L"4001");
            // No positions are delivered after the reconnect, so a surviving ride has exactly the
            // distance it had before.
            EXPECT_EQ(meter.distance(), before);
            // The ride is stopped, so the next row starts from a stopped meter.
            meter.stop();
        } else {
            EXPECT_NE(log.wide_text().find(L"order \"4001\""), std::wstring::npos);
        }
    }
}

TEST_F(store_test, messages_update_by_copy_and_are_deleted) {
    const std::vector<std::wstring> packets = store_packets("messages");
    EXPECT_EQ(names_in(feed(packets.at(0))), names{L"msg"});
    // Holds the record as a screen would, to show later that updates and deletions leave it
    // unchanged.
    const auto held = db_.find_msg(51);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->txt, L"Проверка связи");
    // Escaped quotes and braces inside a string stay part of the text.
    EXPECT_EQ(db_.find_msg(52)->txt, L"Завтра \"акция\" {скидка}");

    EXPECT_EQ(names_in(feed(packets.at(1))), names{L"msg"});
    // The screen's record stays as it was; looked up again, the message has the update at the same place.
    EXPECT_EQ(held->s, 0);
    const auto messages = db_.get_messages();
    ASSERT_EQ(messages.size(), 2u);
    // The new record sits at the old one's place in the list and is the one that find_msg returns.
    EXPECT_EQ(messages[0], db_.find_msg(51));
    EXPECT_EQ(messages[0]->s, 1);
    EXPECT_EQ(messages[0]->txt, L"Проверка связи");

    // "msg-del" has no bit of its own.
    EXPECT_TRUE(feed(packets.at(2)).empty());
    EXPECT_EQ(db_.find_msg(51), nullptr);
    ASSERT_EQ(db_.get_messages().size(), 1u);
    EXPECT_EQ(db_.get_messages()[0]->id, 52);
    // Deleting the message from the store does not touch the record the screen holds.
    EXPECT_EQ(held->txt, L"Проверка связи");
}

TEST_F(store_test, shifts_are_sold_updated_and_deleted) {
    const std::vector<update_mask> masks = feed_all("shifts");
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(names_in(masks[0]), names{L"shift"});
    // The sale packet sets three bits: the sale, the shift it changes and the command's result.
    EXPECT_EQ(names_in(masks[1]), (names{L"sell-shift", L"shift", L"cmd-result"}));
    EXPECT_EQ(names_in(masks[2]), names{L"shift-del"});
    const auto shifts = db_.get_shifts();
    // After all three packets only shift 31 is held, and no sale remains.
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(shifts[0]->id, 31);
    EXPECT_EQ(shifts[0]->status, 0);
    EXPECT_EQ(shifts[0]->n, L"Дневная");
    EXPECT_EQ(db_.find_shift(32), nullptr);
    EXPECT_TRUE(db_.get_sell_shifts().empty());
}

TEST_F(store_test, shift_sale_is_found_by_its_sale_id) {
    feed(store_packets("shifts").at(1));
    // The sale is found by its own id, 701, and not by the id of the shift it refers to, 31.
    const auto sale = db_.find_sell_shift(701);
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->id_shift, 31);
    EXPECT_EQ(db_.find_sell_shift(31), nullptr);
}

TEST_F(store_test, session_parameters_merge_and_set_the_server_clock) {
    const std::vector<std::wstring> packets = store_packets("session");
    EXPECT_EQ(names_in(feed(packets.at(0))), names{L"session-param"});
    EXPECT_EQ(db_.get_server_clock()->offset(), 100);
    EXPECT_EQ(db_.get_server_clock()->server_seconds(), 10800);
    // Kept to show that the merge replaces the record instead of changing it.
    const auto first = db_.get_session_param();

    feed(packets.at(1));
    const auto second = db_.get_session_param();
    EXPECT_EQ(second->driver_status, 2);
    EXPECT_EQ(second->balance, 150.5f);
    EXPECT_EQ(second->callsign, L"A1");
    // The earlier record still reads 4, so the merge built a new record.
    EXPECT_EQ(first->driver_status, 4);
    // No "dt": the offset stays.
    EXPECT_EQ(db_.get_server_clock()->offset(), 100);

    feed(packets.at(2));
    // The third packet brings the offset to 0, while server_seconds and the driver status merged
    // before stay as they were.
    EXPECT_EQ(db_.get_server_clock()->offset(), 0);
    EXPECT_EQ(db_.get_server_clock()->server_seconds(), 10800);
    EXPECT_EQ(db_.get_session_param()->driver_status, 2);
}

TEST_F(store_test, a_broken_object_costs_only_itself) {
    const std::vector<std::wstring> packets = store_packets("broken_object");
    // Captured for the whole test, so that the messages of all three skipped objects can be
    // checked at the end.
    log_capture log;

    // A member of the wrong type between two good objects: the result still reaches the screens.
    const update_mask first = feed(packets.at(0));
    // The middle object gives "s-id" as a number (the log below shows it). It is skipped, while
    // order 5001 and the command's result on either side of it apply.
    EXPECT_EQ(names_in(first), (names{L"order", L"cmd-result"}));
    ASSERT_NE(first.payload(), nullptr);
    EXPECT_EQ(first.payload()->cmd_name, L"set-driver-status");
    const auto orders = db_.get_orders_1();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]->s_id, L"5001");

    // Text that is not JSON.
    const update_mask second = feed(packets.at(1));
    EXPECT_EQ(names_in(second), (names{L"msg", L"cmd-result"}));
    EXPECT_NE(db_.find_msg(61), nullptr);
    // Object 62 has a double comma and is lost, while 61 before it is kept.
    EXPECT_EQ(db_.find_msg(62), nullptr);

    // A broken update of a held order leaves it whole; the next object applies.
    const update_mask third = feed(packets.at(2));
    EXPECT_EQ(names_in(third), names{L"msg"});
    // The order's status stays 1, so the broken update changed none of its members.
    EXPECT_EQ(db_.find_order(1, L"5001")->s, 1);
    EXPECT_NE(db_.find_msg(63), nullptr);

    const std::wstring text = log.wide_text();
    EXPECT_NE(text.find(L"object skipped"), std::wstring::npos);
    // Each skipped object is logged with its text exactly as received.
    EXPECT_NE(text.find(L"{\"order\":{\"s-id\":5002,\"l-type\":1}}"), std::wstring::npos);
    EXPECT_NE(text.find(L"{\"msg\":{\"id\":62,,\"txt\":\"Второе\"}}"), std::wstring::npos);
}

// One absurd figure costs only itself: the offer, an order of the list and the current order are stored with
// that figure absent, the ride starts, and an update keeps the figure held. (3.5e38 and more is an infinity as
// a float.)
TEST_F(store_test, an_absurd_figure_costs_neither_the_offer_nor_an_order) {
    // Every out-of-range figure is handled on its own. fine_sum 1.7e308 becomes 0.0. The optional
    // msum values -1e300 and -5e15 and cts 1e300 are left absent. cdu -3.5e38 becomes 0, while ctu
    // 5 and st 2 next to them are stored.
    const update_mask mask = feed(
        LR"({"order-offer":{"s-order-id":"6001","fine-sum":1.7e308,"fineable":1,"order":{"s-id":"6001","msum":-1e300}}})"
        LR"({"order":{"s-id":"6002","l-type":1,"msum":-5e15,"st":2}})"
        LR"({"order":{"s-id":"6003","l-type":4,"s":8,"msum":150,"cts":1e300,"dct":{"p":120,"cdu":-3.5e38,"ctu":5}}})");
    EXPECT_EQ(names_in(mask), (names{L"order-offer", L"order"}));
    const auto offer = db_.get_order_offer();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->s_order_id, L"6001");
    EXPECT_EQ(offer->fine_sum, 0.0);
    EXPECT_TRUE(offer->fineable);
    EXPECT_FALSE(offer->order.msum);
    const auto listed = db_.find_order(1, L"6002");
    ASSERT_NE(listed, nullptr);
    EXPECT_FALSE(listed->msum);
    EXPECT_EQ(listed->st, 2);
    const auto current = db_.get_current_order();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->s_id, L"6003");
    EXPECT_EQ(current->msum, 150.0f);
    EXPECT_FALSE(current->cts);
    ASSERT_TRUE(current->dct);
    EXPECT_EQ(current->dct->cdu_ref(), 0.0f);
    EXPECT_EQ(current->dct->ctu_ref(), 5.0f);
    EXPECT_TRUE(db_.get_taximeter()->is_running());

    // The range check also rejects msum 1e9, although it fits a float, so 150 is kept while "i" in
    // the same object is applied.
    feed(LR"({"order":{"s-id":"6003","l-type":4,"msum":1e9,"i":"кресло"}})");
    EXPECT_EQ(db_.get_current_order()->msum, 150.0f);
    EXPECT_EQ(db_.get_current_order()->i, L"кресло");
}

// Half a surrogate pair, where a server cut a text mid-character, is one replaced character; a "\u0000" is part
// of the text. Neither costs the object that carries it.
TEST_F(store_test, cut_characters_and_nul_escapes_keep_their_objects) {
    // Lone halves of a surrogate pair each become U+FFFD. In "err", the first two halves join into
    // U+1F600 and only the trailing high half is replaced.
    const update_mask mask =
        feed(LR"({"order":{"s-id":"7001","l-type":1,"i":"Багаж \uD83D"}})"
             LR"({"msg":{"id":71,"txt":"Скидка\u0000 10%\uDE00!"}})"
             LR"({"cmd-result":{"cmd-name":"set-driver-status","ok":1,"err":"\uD83D\uDE00\uD83D"}})");
    EXPECT_EQ(names_in(mask), (names{L"order", L"msg", L"cmd-result"}));
    ASSERT_NE(mask.payload(), nullptr);
    EXPECT_EQ(mask.payload()->cmd_name, L"set-driver-status");
    EXPECT_EQ(mask.payload()->err, L"\U0001F600\uFFFD");
    ASSERT_NE(db_.find_order(1, L"7001"), nullptr);
    EXPECT_EQ(db_.find_order(1, L"7001")->i, L"Багаж \uFFFD");
    ASSERT_NE(db_.find_msg(71), nullptr);
    // The length is passed explicitly because the literal holds a NUL. Six letters, the NUL, "
    // 10%", U+FFFD and "!" make 13 characters.
    EXPECT_EQ(db_.find_msg(71)->txt, std::wstring(L"Скидка\0 10%\uFFFD!", 13));
}

// An unescaped quote in one object: that object is lost, the rest of the packet and its result arrive.
TEST_F(store_test, an_unescaped_quote_costs_only_its_object) {
    log_capture log;
    // The bare quote after 5 ends the string early. The object for 81 is lost, while the order
    // before it and message 82 after it are stored.
    const update_mask mask = feed(LR"({"order":{"s-id":"8001","l-type":1}})"
                                  LR"({"msg":{"id":81,"txt":"5" screen"}})"
                                  LR"({"msg":{"id":82,"txt":"ok"}})"
                                  LR"({"cmd-result":{"cmd-name":"set-driver-status","ok":1}})");
    EXPECT_EQ(names_in(mask), (names{L"order", L"msg", L"cmd-result"}));
    ASSERT_NE(mask.payload(), nullptr);
    EXPECT_EQ(mask.payload()->cmd_name, L"set-driver-status");
    EXPECT_NE(db_.find_order(1, L"8001"), nullptr);
    EXPECT_EQ(db_.find_msg(81), nullptr);
    EXPECT_NE(db_.find_msg(82), nullptr);
    const std::wstring text = log.wide_text();
    // The log says that this packet's braces were counted without regard to strings, and names the
    // skipped object.
    EXPECT_NE(text.find(L"braces counted without strings"), std::wstring::npos);
    EXPECT_NE(text.find(L"object skipped"), std::wstring::npos);
    EXPECT_NE(text.find(LR"({"msg":{"id":81,"txt":"5" screen"}})"), std::wstring::npos);
}

TEST_F(store_test, unbalanced_braces_drop_the_packet) {
    log_capture log;
    // The second object never closes, so the whole packet is dropped, including the complete order
    // before it.
    const update_mask mask = feed(L"{\"order\":{\"s-id\":\"1\",\"l-type\":1}}{\"msg\":{\"id\":1");
    EXPECT_TRUE(mask.empty());
    EXPECT_TRUE(db_.get_orders_1().empty());
    EXPECT_NE(log.wide_text().find(L"packet dropped"), std::wstring::npos);
}

// Each packet here either stores something without setting a bit (currency, riv, cars,
// callsign-info), is ignored ("{}", empty text, an unknown record), or sets only its own bit. The
// order of list kind 5 and the "odel" of an id that is not held still set their bits. The leading
// "[1,2]" is passed over.
TEST_F(store_test, packets_that_store_nothing_or_set_no_bit) {
    struct row {
        const wchar_t* packet;
        names mask;
    };
    const row rows[] = {
        {L"{}", {}},
        {L"", {}},
        {L"{\"currency\":{\"precision\":1}}", {}},
        {L"{\"riv\":{\"id\":3,\"v\":1}}{\"cars\":{\"freecars\":[]}}{\"callsign-info\":{\"callsign-name\":\"B7\"}}", {}},
        {L"{\"unknown-record\":{\"a\":1}}", {}},
        {L"{\"command_http_reg\":{}}", {L"command_http_reg"}},
        {L"{\"disconnect_local\":1}", {L"disconnect_local"}},
        {L"{\"order\":{\"s-id\":\"9\",\"l-type\":5,\"s\":2}}", {L"order"}},
        {L"[1,2]{\"odel\":{\"l-type\":4,\"s-ids\":[\"none\"]}}", {L"odel"}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(names_in(feed(r.packet)), r.mask) << r.packet;
    }
    // The order of kind 5 went nowhere and stamped nothing.
    EXPECT_EQ(db_.find_order(5, L"9"), nullptr);
    for (int kind = 1; kind <= 4; ++kind) {
        EXPECT_TRUE(db_.get_orders(kind).empty());
    }
    EXPECT_EQ(db_.get_status2_stamp().order_id, L"");
    // Stored by the callsign-info row, which set no bit.
    EXPECT_EQ(db_.get_callsigns().size(), 1u);
    // Stored by the currency row, which set no bit.
    EXPECT_EQ(db_.get_currency()->precision(), 1.0f);
}

TEST_F(store_test, the_second_cmd_result_is_the_payload) {
    // Of two results in one packet, the later one is the mask's payload.
    const update_mask mask = feed(L"{\"cmd-result\":{\"cmd-name\":\"login\",\"ok\":0}}"
                                  L"{\"cmd-result\":{\"cmd-name\":\"set-parking\",\"ok\":1}}");
    ASSERT_NE(mask.payload(), nullptr);
    EXPECT_EQ(mask.payload()->cmd_name, L"set-parking");
}

// At most one sound per packet. The first packet adds orders to lists 1 and 2 and records 1. The
// second adds to list 2 and records 2. The third updates order 1 and records nothing. The fourth
// adds to lists 3 and 4 and records nothing.
TEST_F(store_test, one_new_order_sound_a_packet) {
    const wchar_t* const packets[] = {
        L"{\"order\":{\"s-id\":\"1\",\"l-type\":1}}{\"order\":{\"s-id\":\"2\",\"l-type\":2}}",
        L"{\"order\":{\"s-id\":\"3\",\"l-type\":2}}",
        L"{\"order\":{\"s-id\":\"1\",\"l-type\":1,\"s\":1}}",
        L"{\"order\":{\"s-id\":\"4\",\"l-type\":3}}{\"order\":{\"s-id\":\"5\",\"l-type\":4}}",
    };
    for (const wchar_t* packet : packets) {
        feed(packet);
    }
    EXPECT_EQ(sounds_, (std::vector<int>{1, 2}));
}

// A repeat of status 2 for order A does not move its stamp. Order B in list 3 does not take the
// stamp either. Order C of list 4, 30 seconds later, replaces it.
TEST_F(store_test, status_stamps_keep_the_first_time_of_each_order) {
    feed(L"{\"order\":{\"s-id\":\"A\",\"l-type\":4,\"s\":2}}");
    clock_.advance_ms(30'000);
    feed(L"{\"order\":{\"s-id\":\"A\",\"l-type\":4,\"s\":2}}{\"order\":{\"s-id\":\"B\",\"l-type\":3,\"s\":2}}");
    EXPECT_EQ(db_.get_status2_stamp().order_id, L"A");
    EXPECT_EQ(db_.get_status2_stamp().time, test_start_ms / 1000);
    feed(L"{\"order\":{\"s-id\":\"C\",\"l-type\":4,\"s\":2}}");
    EXPECT_EQ(db_.get_status2_stamp().order_id, L"C");
    EXPECT_EQ(db_.get_status2_stamp().time, test_start_ms / 1000 + 30);
    // No order reached status 3, so its stamp stays empty.
    EXPECT_EQ(db_.get_status3_stamp().order_id, L"");
}

TEST_F(store_test, the_current_order_is_the_one_added_last) {
    // B is added after A in the same packet. The later update of A changes A's status but does not
    // make A current.
    feed(L"{\"order\":{\"s-id\":\"A\",\"l-type\":4,\"s\":2}}{\"order\":{\"s-id\":\"B\",\"l-type\":4,\"s\":2}}");
    feed(L"{\"order\":{\"s-id\":\"A\",\"l-type\":4,\"s\":3}}");
    EXPECT_EQ(db_.get_current_order()->s_id, L"B");
    EXPECT_EQ(db_.find_order(4, L"A")->s, 3);
    EXPECT_EQ(db_.get_orders(4).size(), 2u);
}

// Order lists under mixed packets: deletions in the middle (several in one "odel", one by erase_order), re-sent
// orders replaced at their place by new records while a reader keeps the old ones, deleted ids coming back at
// the end, and other lists untouched. Every id is then found as the record at its place, and no deleted one.
TEST_F(store_test, order_lists_keep_their_order_and_find_every_id_through_mixed_updates) {
    // Builds one "order" object for the given id, list kind and note "i".
    auto order = [](int id, int kind, const std::wstring& note) {
        return L"{\"order\":{\"s-id\":\"" + std::to_wstring(id) + L"\",\"l-type\":" + std::to_wstring(kind) +
               L",\"i\":\"" + note + L"\"}}";
    };
    // Orders 1 to 40 go to list 1 with note "a". Orders 10, 20, 30 and 40 also go to list 2 with
    // note "b".
    std::wstring first;
    for (int id = 1; id <= 40; ++id) {
        first += order(id, 1, L"a") + (id % 10 == 0 ? order(id, 2, L"b") : L"");
    }
    feed(first);
    const auto before = db_.get_orders_1();

    // The "odel" names 99, which is not held, and names 17 twice. Only 3, 17 and 40 are removed.
    // Then 9 and 25 are re-sent in place, 41 is new, and 3 comes back at the end.
    std::wstring mixed = L"{\"odel\":{\"l-type\":1,\"s-ids\":[\"3\",\"17\",\"40\",\"99\",\"17\"]}}";
    mixed += order(9, 1, L"c") + order(41, 1, L"a") + order(3, 1, L"d") + order(25, 1, L"c");
    mixed += L"{\"odel\":{\"l-type\":2,\"s-ids\":[\"20\"]}}";
    const update_mask mask = feed(mixed);
    EXPECT_TRUE(mask.test(L"order"));
    EXPECT_TRUE(mask.test(L"odel"));
    // Removes order 1 from list 1 directly, without a packet. Order 2 is then re-sent with note
    // "e".
    db_.erase_order(1, L"1");
    feed(order(2, 1, L"e"));

    // The expected list 1: 2 and 4 to 39 without 17, then 41, then 3 — ids in the order they were
    // added, with re-sent ones at their old place.
    std::vector<std::wstring> expected_ids;
    for (int id = 2; id <= 39; ++id) {
        if (id != 3 && id != 17) {
            expected_ids.push_back(std::to_wstring(id));
        }
    }
    expected_ids.push_back(L"41");
    expected_ids.push_back(L"3");
    const auto list = db_.get_orders_1();
    std::vector<std::wstring> ids;
    for (const auto& o : list) {
        ids.push_back(o->s_id);
        // Every listed order is the very record that find_order returns for its id.
        EXPECT_EQ(db_.find_order(1, o->s_id), o) << zel::wide_to_utf8(o->s_id);
        const std::wstring note = o->s_id == L"9" || o->s_id == L"25" ? L"c"
                                  : o->s_id == L"3"                   ? L"d"
                                  : o->s_id == L"2"                   ? L"e"
                                                                      : L"a";
        EXPECT_EQ(o->i, note) << zel::wide_to_utf8(o->s_id);
    }
    EXPECT_EQ(ids, expected_ids);
    for (const wchar_t* gone : {L"1", L"17", L"40", L"99"}) {
        EXPECT_EQ(db_.find_order(1, gone), nullptr) << zel::wide_to_utf8(gone);
    }

    // The reader's copy still holds the records as they were; untouched orders are the same records.
    ASSERT_EQ(before.size(), 40u);
    EXPECT_EQ(before[8]->i, L"a");
    EXPECT_NE(db_.find_order(1, L"9"), before[8]);
    EXPECT_EQ(db_.find_order(1, L"10"), before[9]);

    std::vector<std::wstring> second;
    for (const auto& o : db_.get_orders(2)) {
        second.push_back(o->s_id);
    }
    // Deleting 40 from list 1 leaves it in list 2. Only 20 is removed from list 2.
    EXPECT_EQ(second, (std::vector<std::wstring>{L"10", L"30", L"40"}));
    EXPECT_EQ(db_.find_order(2, L"20"), nullptr);
    EXPECT_NE(db_.find_order(2, L"40"), nullptr);
}

// Loads every kind of record, then checks which ones clear_all empties. Orders of all four lists,
// areas, rates, riv and shifts are emptied. Tariffs, messages, callsigns, nda, device servers and
// session parameters stay.
TEST_F(store_test, clear_all_empties_the_session_lists_and_readers_keep_their_copies) {
    feed(store_packets("login_answer").at(0));
    feed_all("messages");
    feed_all("shifts");
    feed(L"{\"order\":{\"s-id\":\"1\",\"l-type\":1,\"i\":\"кресло\"}}{\"order\":{\"s-id\":\"2\",\"l-type\":4}}"
         L"{\"callsign-info\":{\"callsign-name\":\"B7\",\"driver-id\":5}}{\"shift\":{\"id\":40,\"n\":\"Вечер\"}}"
         L"{\"obj-device-server\":{\"n\":\"Мурманск\"}}");
    const auto orders = db_.get_orders_1();
    db_.clear_all();
    for (int kind = 1; kind <= 4; ++kind) {
        EXPECT_TRUE(db_.get_orders(kind).empty());
    }
    EXPECT_TRUE(db_.get_areas().empty());
    EXPECT_TRUE(db_.get_rates().empty());
    EXPECT_TRUE(db_.get_riv_list().empty());
    EXPECT_TRUE(db_.get_shifts().empty());
    EXPECT_NE(db_.get_tariff(L"T-15"), nullptr);
    // One message remains from the message set, whose last packet deleted the other.
    EXPECT_EQ(db_.get_messages().size(), 1u);
    EXPECT_EQ(db_.get_callsigns().size(), 1u);
    EXPECT_EQ(db_.get_nda_list().size(), 1u);
    EXPECT_EQ(db_.get_device_servers().size(), 1u);
    EXPECT_NE(db_.get_session_param(), nullptr);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]->i, L"кресло");

    // Callsigns and device servers are emptied only by their own calls.
    db_.clear_callsigns();
    db_.clear_device_servers();
    EXPECT_TRUE(db_.get_callsigns().empty());
    EXPECT_TRUE(db_.get_device_servers().empty());
}

TEST_F(store_test, bill_and_registration_result_are_handed_through) {
    EXPECT_EQ(db_.get_bill(), nullptr);
    auto bill = std::make_shared<bill_record>(L"3001");
    db_.set_bill(bill);
    // get_bill returns the same object that was set, so a change made through the getter shows in
    // the caller's bill.
    db_.get_bill()->total_ref() = 250.0f;
    EXPECT_EQ(bill->total_ref(), 250.0f);

    auto reply = std::make_shared<command::login_reply>();
    reply->status = L"ok";
    db_.set_http_reg_result(reply);
    EXPECT_EQ(db_.get_http_reg_result()->status, L"ok");
}

// A reference tariff that lacks members prices like one that carries the values of an order's own rates.
TEST_F(store_test, absent_reference_tariff_members_take_the_order_rate_values) {
    // Only "btax-time" is given here. The explicit tariff below gives the values that the lacking
    // members must take for the two rides to cost the same.
    const std::wstring lacking = L"{\"ref-tariff\":{\"s-id\":\"T-1\",\"btax-time\":60}}";
    const std::wstring explicit_values = L"{\"ref-tariff\":{\"s-id\":\"T-1\",\"pp\":0,\"pp-dist\":0,\"pp-time\":0,"
                                         L"\"btax-dist\":0,\"btax-time\":60,\"speed-limit\":20,"
                                         L"\"max-pay-sum-lsl\":-1}}";
    // Feeds the tariff, starts a ride in list 4 on tariff "T-1", and keeps the car standing at one
    // point for 90 one-second steps, so that only the time cost grows. The ride is stopped before
    // returning, so the second call starts a ride of its own.
    auto time_cost_of = [this](const std::wstring& tariff, const std::wstring& order_id) {
        feed(tariff);
        feed(L"{\"order\":{\"s-id\":\"" + order_id + L"\",\"l-type\":4,\"s\":8,\"s-tid\":\"T-1\"}}");
        auto& meter = *db_.get_taximeter();
        EXPECT_TRUE(meter.is_running());
        EXPECT_EQ(meter.order_id(), order_id);
        for (int i = 0; i < 90; ++i) {
            clock_.advance_ms(1000);
            gps_.deliver(0.0, 0.0);
        }
        const float cost = meter.cost_time();
        meter.stop();
        return cost;
    };
    float lacking_cost = 0.0f;
    {
        log_capture log;
        lacking_cost = time_cost_of(lacking, L"A");
        // The log lists every absent member, in the tariff's order.
        EXPECT_NE(log.wide_text().find(L"reference tariff \"T-1\" lacks pp, pp-dist, pp-time, btax-dist, speed-limit, "
                                       L"max-pay-sum-lsl"),
                  std::wstring::npos);
    }
    const float explicit_cost = time_cost_of(explicit_values, L"B");
    EXPECT_GT(explicit_cost, 0.0f);
    EXPECT_EQ(lacking_cost, explicit_cost);
}

TEST_F(store_test, a_ride_without_rates_or_known_tariff_starts_with_zero_prices) {
    // The order has no "dct", and its tariff id matches no reference tariff.
    feed(L"{\"order\":{\"s-id\":\"Z\",\"l-type\":4,\"s\":8,\"s-tid\":\"nowhere\"}}");
    auto& meter = *db_.get_taximeter();
    EXPECT_TRUE(meter.is_running());
    // A tariff is still set, with prices of zero.
    EXPECT_TRUE(meter.has_tariff());
    EXPECT_EQ(meter.base_price(), 0.0f);
}

TEST_F(store_test, gps_positions_reach_the_taximeter_directly_too) {
    feed(store_packets("ride").at(0));
    auto& meter = *db_.get_taximeter();
    // Five positions 0.0001 degrees of latitude apart, about 11 m each, so the legs between them
    // exceed the 40 checked.
    for (int i = 1; i <= 5; ++i) {
        clock_.advance_ms(1000);
        zel::gps::location fix;
        fix.accuracy = 2.0f;
        fix.latitude = 55.75 + i * 0.0001;
        fix.longitude = 37.62;
        fix.speed = 40.0f; // 0.0001 degrees of latitude a second
        // Wall time in milliseconds, rounded down to a whole second.
        fix.delivery_time = static_cast<uint64_t>(clock_.wall_ms() / 1000 * 1000);
        fix.satellites = 9; // dropped on the way
        db_.on_gps_position(fix);
    }
    EXPECT_GT(meter.distance(), 40.0f);
    for (const auto& point : meter.points()) {
        // The satellite count given with each position is not kept in the meter's points.
        EXPECT_EQ(point.satellites, 0);
    }
}

// Uses no fixture. It builds its own clock, program folder and GPS service, and relies on the
// device having no main id yet.
TEST(store_device, main_id_goes_to_the_device_only_when_it_has_none) {
    zel::manual_clock clock{test_start_ms};
    temp_program_folder folder;
    test_gps_service gps;
    // Creates the process-wide device instance that the packet's main id is written to.
    zel::device_info::create(nullptr);
    zel::device_info* device = zel::device_info::instance();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->main_id(), L"") << "the test runs in a process of its own";
    database db([](int) {});
    // The first main id goes to the device and is written to "main.id" in the program folder.
    EXPECT_EQ(names_in(db.process_packet(L"{\"obj-main-id\":{\"main-id\":\"a1b2\"}}")), names{L"obj-main-id"});
    EXPECT_EQ(device->main_id(), L"a1b2");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "main.id"));
    // The device already has a main id, so this later one is ignored.
    db.process_packet(L"{\"obj-main-id\":{\"main-id\":\"c3d4\"}}");
    EXPECT_EQ(device->main_id(), L"a1b2");
}

} // namespace
} // namespace zel_api::test
