// The close of an order against the store alone: the server's answer to "close-order" in every split and order
// (the removal before or after the result, together or apart, a refusal, a lost link and what the server lists
// after the reconnect, in its login answer or later, or nothing until the settle, two closes of one order with
// their results in turn), each ending once with the ride's files written only on a close the server took. Then the
// controller against the test dispatch server: a close whose request never left, the reconnect that answers the login
// with the result alone, a result handed on after the listener posted the link's loss, and two closes of one order
// answered in turn.
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/bill_record.h"
#include "api/command/received/order.h"
#include "api/command/sent/close_order.h"
#include "api/command_names.h"
#include "api/database.h"
#include "controller/order_close.h"
#include "foundation/app_paths.h"
#include "foundation/manual_clock.h"
#include "foundation/text_utils.h"
#include "gps/gps_manager.h"
#include "gps/trip_data_file.h"
#include "tests/controller/controller_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_app_folder.h"

namespace zel::controller_ {

// By name in a failure's message.
static void PrintTo(order_close::outcome result, std::ostream* out) {
    constexpr const char* names[] = {"accepted", "closed", "refused", "lost"};
    *out << names[static_cast<int>(result)];
}

namespace test {
namespace {

using outcome = order_close::outcome;

const std::wstring removed = LR"({"odel":{"l-type":4,"s-ids":["R-1"]}})";
const std::wstring accepted = LR"({"cmd-result":{"cmd-name":"close-order","ok":1}})";
const std::wstring refused = LR"({"cmd-result":{"cmd-name":"close-order","ok":0}})";
const std::wstring other = LR"({"nda":{"id":12,"c":1}})";
const std::wstring ride = LR"({"order":{"s-id":"R-1","l-type":4,"s":8,"s-tid":"T-15"}})";
const std::wstring lost = L"lost";             // stands for the link's loss
const std::wstring never_left = L"never left"; // the request found no link at its turn
const std::wstring settled = L"settled";       // the settle goes by, and the listener takes a turn
const std::wstring again = L"again";           // the driver closes the bill again
const std::wstring waited = L"waited";         // the screen's wait for the removal runs out (settle)
const std::wstring late = L"late";             // the settle after a reconnect goes by, the close over or not
const std::wstring timed_out = L"timed out";   // answered without its result, the request's time runs out
const std::wstring stalled = L"stalled";       // the request's time runs out before its answer packet came
const std::wstring overdue = L"overdue";       // a close's result is late past any late result, the link up
// Stands for a reconnect: the store emptied, then the login's answer that follows it.
const std::wstring reconnect = L"reconnect";
const std::wstring login_ok = LR"({"cmd-result":{"cmd-name":"login","ok":1}})";
const std::wstring listed = reconnect + ride + login_ok;
const std::wstring gone = reconnect + login_ok;
const std::wstring login_refused = reconnect + LR"({"cmd-result":{"cmd-name":"login","ok":0}})";
// Pushed after a login answered with its result alone.
const std::wstring general_order = LR"({"order":{"s-id":"G-1","l-type":1,"s":1}})";
const std::wstring another_ride = LR"({"order":{"s-id":"R-2","l-type":4,"s":2}})";

// The taximeter that the stored order starts listens to the GPS service: one of the test's own, without a
// refresh thread, so that no thread of a process-wide service outlives the test and runs into the exit.
struct own_gps {
    own_gps() {
        gps::gps_manager::set_instance(&service);
    }
    ~own_gps() {
        gps::gps_manager::set_instance(nullptr);
    }
    gps::manual_fix_source* source = nullptr;
    gps::gps_manager service{new_fix_source(source), {std::chrono::milliseconds(1000), false}};
};

struct course {
    const char* name;
    std::vector<std::wstring> packets;
    std::vector<outcome> reports;
    bool written;
};

void PrintTo(const course& c, std::ostream* out) {
    *out << c.name;
}

class close_course : public testing::TestWithParam<course> {
protected:
    manual_clock clock;
    own_gps gps;
    void SetUp() override {
        store.process_packet(ride);
        ASSERT_TRUE(store.get_taximeter()->is_running());
        store.set_bill(std::make_shared<zel_api::bill_record>(L"R-1"));
    }

    bool begin() {
        const auto order = store.get_current_order();
        return order && closing.begin(*order, 0, [this](outcome result) { reports.push_back(result); });
    }

    // One step of a course; each a second after the one before, so that every pair of files has its own name.
    void play(const std::wstring& packet) {
        clock.advance_ms(1000);
        if (packet == lost) {
            zel_api::update_mask mask;
            mask.set(L"disconnect_local");
            closing.on_mask(mask);
        } else if (packet == never_left) {
            unsent.back()();
        } else if (packet == settled) {
            closing.on_turn();
            EXPECT_TRUE(closing.in_hand()) << "decided before the settle";
            clock.advance_ms(order_close::list_settle_ms);
            closing.on_turn();
        } else if (packet == again) {
            ASSERT_TRUE(begin());
        } else if (packet == waited) {
            closing.settle();
        } else if (packet == timed_out) {
            answers.back()();
            closing.time_out();
        } else if (packet == stalled) {
            closing.time_out();
            EXPECT_TRUE(closing.in_hand()) << "the link ends a wait for the answer packet";
        } else if (packet == overdue) {
            clock.advance_ms(order_close::late_result_ms);
        } else if (packet == late) {
            clock.advance_ms(order_close::list_settle_ms);
            closing.on_turn();
        } else if (packet.starts_with(reconnect)) {
            store.clear_all();
            closing.on_mask(store.process_packet(packet.substr(reconnect.size())));
        } else {
            closing.on_mask(store.process_packet(packet));
        }
    }

    std::vector<std::filesystem::path> trip_files(const std::string& extension) const {
        std::vector<std::filesystem::path> found;
        if (std::filesystem::is_directory(folder_path)) {
            for (const auto& entry : std::filesystem::directory_iterator(folder_path)) {
                if (entry.path().extension() == extension) {
                    found.push_back(entry.path());
                }
            }
        }
        return found;
    }

    size_t files(const std::string& extension) const {
        return trip_files(extension).size();
    }

    zel::test::temp_app_folder folder;
    std::filesystem::path folder_path = folder.path() / "order_close_inf";
    zel_api::database store;
    std::vector<std::string> sent;
    std::vector<std::function<void()>> unsent;
    std::vector<std::function<void()>> answers;
    std::vector<outcome> reports;
    order_close closing{store, folder_path,
                        [this](std::unique_ptr<zel_api::command::close_order> request, std::function<void()> never,
                               std::function<void()> answered) {
                            sent.push_back(std::string(request ? "close-order" : ""));
                            unsent.push_back(std::move(never));
                            answers.push_back(std::move(answered));
                        },
                        [] {
                            return order_close::ride_owner{77, 7, 2};
                        }};
};

TEST_P(close_course, EndsOnceWithTheFilesOfASuccessOnly) {
    zel::test::log_capture log;
    ASSERT_TRUE(begin());
    EXPECT_EQ(sent.size(), 1u);
    bool reconnected = false;
    for (const std::wstring& packet : GetParam().packets) {
        ASSERT_NO_FATAL_FAILURE(play(packet));
        reconnected = reconnected || packet.starts_with(reconnect);
    }
    // The log tells what happened: a reconnect is named only where there was one.
    if (!reconnected) {
        EXPECT_EQ(log.text().find("reconnect"), std::string::npos) << log.text();
    }
    EXPECT_EQ(reports, GetParam().reports);
    EXPECT_EQ(files(".tax_data"), GetParam().written ? 1u : 0u);
    EXPECT_EQ(files(".order_track"), GetParam().written ? 1u : 0u);
    for (const auto& file : trip_files(".tax_data")) {
        // Whose ride it was, as the owner source says.
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        gps::tax_data_record record;
        ASSERT_TRUE(gps::parse_tax_data(record, gps::trip_file_text(bytes.str())));
        EXPECT_EQ(record.order_id, L"R-1");
        EXPECT_EQ(record.driver_id, 77);
        EXPECT_EQ(record.organization_id, 7);
        EXPECT_EQ(record.city_id, 2);
    }
    // Over: later packets report nothing more.
    closing.on_mask(store.process_packet(accepted));
    closing.settle();
    EXPECT_EQ(reports, GetParam().reports);
}

INSTANTIATE_TEST_SUITE_P(
    order_close, close_course,
    testing::Values(
        course{"RemovalAndResultTogether", {removed + accepted}, {outcome::closed}, true},
        course{"RemovalFirst", {removed, accepted}, {outcome::closed}, true},
        course{"ResultFirst", {accepted, other, removed}, {outcome::accepted, outcome::closed}, true},
        course{"Refused", {refused}, {outcome::refused}, false},
        course{"RemovedThenRefused", {removed, refused}, {outcome::refused}, false},
        // The answer lost: what the server lists after the reconnect tells whether it took the close.
        course{"LostAndNotTaken", {other, lost, listed}, {outcome::lost}, false},
        course{"LostAndTaken", {lost, gone, settled}, {outcome::closed}, true},
        course{"LostUntilALoginSucceeds", {lost, login_refused, lost, gone, settled}, {outcome::closed}, true},
        course{"LostAfterTheResult", {accepted, lost}, {outcome::accepted, outcome::closed}, true},
        // The login answered with its result alone: the verdict waits for the server's list.
        course{"ListedAfterTheLoginResult", {lost, gone, other, ride}, {outcome::lost}, false},
        course{"NoListUntilTheSettle", {lost, gone, other, general_order, settled}, {outcome::closed}, true},
        course{"AnotherOrderListed", {lost, gone, another_ride}, {outcome::closed}, true},
        course{"LostAgainWhileWaiting", {lost, gone, lost, settled, listed}, {outcome::lost}, false},
        course{"AnsweredWhileWaiting", {lost, gone, removed + accepted}, {outcome::closed}, true},
        // The result handed on after the loss was posted (the request thread and the listener race for it): the
        // server's word all the same, whatever the reconnect lists.
        course{"RefusedAfterTheLossThenListed", {lost, refused, listed, late}, {outcome::refused}, false},
        course{"RefusedAfterTheLossThenGone", {lost, refused, gone, late}, {outcome::refused}, false},
        course{"AcceptedAfterTheLossThenListed",
               {lost, accepted, listed, late, waited},
               {outcome::accepted, outcome::closed},
               true},
        course{
            "AcceptedAfterTheLossThenGone", {lost, accepted, gone, late}, {outcome::accepted, outcome::closed}, true},
        // The request never left: lost at once, nothing guessed.
        course{"NeverLeft", {never_left, removed}, {outcome::lost}, false},
        course{"NeverLeftOnALostLink", {lost, never_left, gone}, {outcome::lost}, false},
        // Found lost, its old request then answered with success: the files once.
        course{"LostThenAnswered", {lost, listed, accepted, accepted}, {outcome::lost}, true},
        course{"LostThenRefused", {lost, listed, refused, accepted}, {outcome::lost}, false},
        // No result in the request's time, the link up: decided at once on the list as the server gives it.
        course{"TimedOutStillListed", {other, timed_out}, {outcome::lost}, false},
        course{"TimedOutGone", {removed, timed_out}, {outcome::closed}, true},
        course{"StalledThenTheLinkLost", {stalled, lost, gone, settled}, {outcome::closed}, true},
        course{"TimedOutAfterTheResult", {accepted, timed_out, waited}, {outcome::accepted, outcome::closed}, true},
        course{"TimedOutThenAnswered", {timed_out, accepted, accepted}, {outcome::lost}, true},
        course{"TimedOutThenClosedAgainAndAnswered",
               {timed_out, again, accepted, removed},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        course{"LostThenClosedAgainAndBothAnswered",
               {lost, listed, again, accepted, removed, accepted},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        // Two closes of one order: the first ran out with the link up and the driver closed again. A link answers
        // its commands in the order they went, so the first result is the first close's; a success of either
        // closes the order, a refusal refuses only its own close.
        course{"TwoClosesRefusedThenOk",
               {timed_out, again, refused, accepted, removed},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        course{"TwoClosesOkThenRefused",
               {timed_out, again, accepted, refused, removed},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        course{"TwoClosesOkThenOk",
               {timed_out, again, accepted, accepted, removed},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        course{"TwoClosesRefusedThenRefused",
               {timed_out, again, refused, refused},
               {outcome::lost, outcome::refused},
               false},
        // The link lost between the two results: the second's is handed on after the loss was posted.
        course{"TwoClosesRefusedLostThenOk",
               {timed_out, again, refused, lost, accepted, gone, late},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        course{"TwoClosesOkLostThenRefused",
               {timed_out, again, accepted, lost, refused, gone, late},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        course{"TwoClosesOkLostThenOk",
               {timed_out, again, accepted, lost, accepted, gone, late},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        course{"TwoClosesRefusedLostThenRefused",
               {timed_out, again, refused, lost, refused, listed, late},
               {outcome::lost, outcome::refused},
               false},
        // The link lost between the two closes: the first's result went with its link, the second's is its own.
        course{"LinkLostBetweenTheClosesThenRefused",
               {timed_out, lost, listed, again, refused, accepted},
               {outcome::lost, outcome::refused},
               false},
        course{"LinkLostBetweenTheClosesThenOk",
               {timed_out, lost, listed, again, accepted, removed},
               {outcome::lost, outcome::accepted, outcome::closed},
               true},
        // The first close never answered, the link up: past the time a late result is taken in, the results that
        // come are the later close's.
        course{"FirstNeverAnsweredThenRefused",
               {timed_out, overdue, again, refused},
               {outcome::lost, outcome::refused},
               false},
        course{"FirstNeverAnsweredThenOk",
               {timed_out, overdue, again, accepted, removed},
               {outcome::lost, outcome::accepted, outcome::closed},
               true}),
    [](const testing::TestParamInfo<course>& info) { return std::string(info.param.name); });

TEST(order_close, AnAcceptedCloseWhoseOrderStaysIsOverWhenSettled) {
    own_gps gps;
    zel::test::temp_app_folder folder;
    zel_api::database store;
    store.process_packet(LR"({"order":{"s-id":"R-1","l-type":4,"s":8}})");
    store.set_bill(std::make_shared<zel_api::bill_record>(L"R-1"));
    std::vector<outcome> reports;
    order_close closing(store, folder.path() / "order_close_inf", [](auto, auto, auto) {});
    ASSERT_TRUE(closing.begin(*store.get_current_order(), 0, [&](outcome result) { reports.push_back(result); }));
    closing.on_mask(store.process_packet(LR"({"cmd-result":{"cmd-name":"close-order","ok":1}})"));
    closing.on_mask(store.process_packet(LR"({"nda":{"id":12,"c":1}})"));
    EXPECT_EQ(reports, (std::vector<outcome>{outcome::accepted}));
    closing.settle();
    EXPECT_EQ(reports, (std::vector<outcome>{outcome::accepted, outcome::closed}));
}

TEST(order_close, NoBillNothingSent) {
    own_gps gps;
    zel::test::temp_app_folder folder;
    zel_api::database store;
    store.process_packet(LR"({"order":{"s-id":"R-1","l-type":4,"s":8}})");
    int sent = 0;
    order_close closing(store, folder.path() / "order_close_inf", [&](auto, auto, auto) { ++sent; });
    EXPECT_FALSE(closing.begin(*store.get_current_order(), 0, [](outcome) {}));
    EXPECT_EQ(sent, 0);
}

// The wire carries whole roubles: the bill's total rounded up, as the bill shows it, in the short form and the
// long one (whose "cd" total keeps the total itself).
TEST(order_close, TheSumIsTheTotalInWholeRoublesRoundedUp) {
    struct row {
        float total;
        int sum;
    } const rows[] = {{99.5f, 100}, {130.5f, 131}, {131.0f, 131}, {140.0f, 140}, {299.99998f, 300}, {0.25f, 1}};
    for (const row& r : rows) {
        for (const bool own_tariff : {false, true}) {
            zel_api::command::order order;
            order.s_id = L"R-1";
            if (own_tariff) {
                order.dct.emplace();
            }
            zel_api::bill_record bill(L"R-1");
            bill.set_total(r.total);
            const std::string text = wide_to_utf8(order_close::build_request(bill, order, 0.5f, 0)->to_json());
            EXPECT_NE(text.find(R"("sum":)" + std::to_string(r.sum) + ","), std::string::npos) << text;
        }
    }
}

// --- the controller's close against the test dispatch server

// The reports of one close, as the controller's threads bring them.
class report_log {
public:
    order_close::report sink() {
        return [this](outcome result) {
            std::lock_guard guard(lock_);
            seen_.push_back(result);
            changed_.notify_all();
        };
    }
    // Waits (a safety limit, not a timing) until count reports have come; all of them.
    std::vector<outcome> wait(size_t count) {
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(30), [&] { return seen_.size() >= count; });
        return seen_;
    }
    std::vector<outcome> seen() const {
        std::lock_guard guard(lock_);
        return seen_;
    }

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<outcome> seen_;
};

class controller_close : public controller_fixture {
protected:
    // The ride's order current with its bill stored; the close begun.
    void begin_close() {
        const auto order = ctl->get_current_order();
        ASSERT_TRUE(order);
        ctl->set_bill(std::make_shared<zel_api::bill_record>(L"R-1"));
        ASSERT_TRUE(ctl->closing().begin(*order, 0, reports.sink()));
    }

    std::vector<gps::tax_data_record> tax_data_files() const {
        std::vector<gps::tax_data_record> found;
        const std::filesystem::path folder = app_file(L"\\order_close_inf");
        if (!std::filesystem::is_directory(folder)) {
            return found;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".tax_data") {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                gps::tax_data_record record;
                EXPECT_TRUE(gps::parse_tax_data(record, gps::trip_file_text(bytes.str())));
                found.push_back(record);
            }
        }
        return found;
    }

    report_log reports;
};

TEST_F(controller_close, ACloseWhoseRequestFindsNoLinkIsLostAtOnce) {
    start();
    add_dispatch_server(unused_port());
    ctl->store().process_packet(ride);
    ASSERT_NO_FATAL_FAILURE(begin_close());
    EXPECT_EQ(reports.wait(1), std::vector<outcome>{outcome::lost});
    // The screen that locked itself for the answer is freed as on a lost link.
    EXPECT_TRUE(listener.wait_for(zel_api::disconnect_local_name()).test(zel_api::disconnect_local_name()));
    EXPECT_FALSE(ctl->closing().in_hand());
    EXPECT_TRUE(tax_data_files().empty());
}

// What the server says after the reconnect, in the login's answer or after it.
struct reconnect_case {
    const char* name;
    std::string relogin;    // the answer to the reconnect's login
    std::string later;      // pushed after it
    std::wstring later_bit; // the update bit of the push, and how many masks carry it once it came
    size_t later_count;
    bool settle;   // no list comes: the verdict waits for the settle
    bool callsign; // a call-sign request on a connection of its own ends meanwhile
    outcome verdict;
};

void PrintTo(const reconnect_case& c, std::ostream* out) {
    *out << c.name;
}

const std::string login_result = R"({"cmd-result":{"cmd-name":"login","ok":1}})";
const std::string session = R"({"session-fix-param":{"sid":2,"driver-id":77}})";
const std::string ride_text = R"({"order":{"s-id":"R-1","l-type":4,"s":8,"s-tid":"T-15"}})";
const std::string nda_text = R"({"nda":{"id":12,"c":1}})";

class close_after_reconnect : public controller_close, public testing::WithParamInterface<reconnect_case> {};

TEST_P(close_after_reconnect, DecidesOnWhatTheServerListed) {
    const reconnect_case& c = GetParam();
    auto server = dispatch_server("relogin_close.script", {{"RELOGIN", c.relogin}, {"LATER", c.later}});
    start();
    add_dispatch_server(server->port());
    std::unique_ptr<test_peer> callsigns;
    if (c.callsign) {
        callsigns = dispatch_server("callsigns.script");
        ctl->store().process_packet(device_server_text(9, {L"127.0.0.1:" + callsigns->port_text() + L":main"}));
    }
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(begin_close());
    ASSERT_TRUE(listener.wait_for(zel_api::cmd_result_name(), 2).payload()) << server->transcript();
    ASSERT_TRUE(listener.wait_for(c.later_bit, c.later_count).test(c.later_bit)) << server->transcript();
    if (c.settle) {
        // Everything the server sent is in; no list of the driver's orders: the close waits.
        ASSERT_NO_FATAL_FAILURE(wait_listener_turns());
        EXPECT_TRUE(reports.seen().empty());
        EXPECT_TRUE(ctl->closing().in_hand());
        if (c.callsign) {
            const size_t notices = listener.count(zel_api::disconnect_local_name());
            ctl->request_callsign_list(L"M1", L"L1", 9, 1);
            ASSERT_TRUE(listener.wait_for(zel_api::disconnect_local_name(), notices + 1)
                            .test(zel_api::disconnect_local_name()));
            ASSERT_NO_FATAL_FAILURE(wait_listener_turns());
            EXPECT_TRUE(ctl->closing().in_hand());
        }
        clock.advance_ms(order_close::list_settle_ms);
    }
    EXPECT_EQ(reports.wait(1), std::vector<outcome>{c.verdict}) << server->transcript();
    const auto files = tax_data_files();
    if (c.verdict == outcome::lost) {
        EXPECT_TRUE(files.empty());
        EXPECT_NE(ctl->find_order(4, L"R-1"), nullptr);
    } else {
        // Written once, naming the login's driver and the server entry's organisation and city.
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].order_id, L"R-1");
        EXPECT_EQ(files[0].driver_id, 77);
        EXPECT_EQ(files[0].organization_id, 7);
        EXPECT_EQ(files[0].city_id, 2);
    }
    expect_script_done(*server);
}

INSTANTIATE_TEST_SUITE_P(order_close, close_after_reconnect,
                         testing::Values(reconnect_case{"OrderInsideTheLoginAnswer", session + ride_text + login_result,
                                                        nda_text, L"nda", 1, false, false, outcome::lost},
                                         reconnect_case{"OrderPushedAfterTheLoginResult", session + login_result,
                                                        ride_text, L"order", 2, false, false, outcome::lost},
                                         reconnect_case{"NothingListedUntilTheSettle", session + login_result, nda_text,
                                                        L"nda", 1, true, false, outcome::closed},
                                         reconnect_case{"CallSignLinkEndsWhileWaiting", session + login_result,
                                                        nda_text, L"nda", 1, true, true, outcome::closed}),
                         [](const testing::TestParamInfo<reconnect_case>& info) {
                             return std::string(info.param.name);
                         });

// The server answers the close and drops the link at once: the request thread brings the result while the
// listener finds the link lost, and the loss may reach the close first.
struct race_case {
    const char* name;
    bool ok;     // the close's result
    bool listed; // the reconnect's login lists the ride's order
};

void PrintTo(const race_case& c, std::ostream* out) {
    *out << c.name;
}

class close_answered_at_the_loss : public controller_close, public testing::WithParamInterface<race_case> {};

TEST_P(close_answered_at_the_loss, TheResultCountsWhenTheLossIsPostedFirst) {
    const race_case& c = GetParam();
    const std::string result =
        std::string(R"({"cmd-result":{"cmd-name":"close-order","ok":)") + (c.ok ? "1" : "0") + "}}";
    auto server =
        dispatch_server("answer_then_drop_close.script",
                        {{"RESULT", result}, {"RELOGIN", session + (c.listed ? ride_text : "") + login_result}});
    // The answer's new order sounds on the request thread, inside the store, before the result is handed on:
    // held there until the listener has posted the link's loss, the close hears of the loss first.
    play_sound = [this](int) { listener.wait_for(zel_api::disconnect_local_name()); };
    start();
    add_dispatch_server(server->port());
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(begin_close());
    // The login's result, the close's, then the reconnect's login's.
    ASSERT_TRUE(listener.wait_for(zel_api::cmd_result_name(), 3).payload()) << server->transcript();
    std::vector<std::wstring> order;
    for (const auto& mask : listener.masks()) {
        if (mask.test(zel_api::disconnect_local_name())) {
            order.push_back(L"lost");
        } else if (mask.payload() && mask.payload()->cmd_name == zel_api::close_order_name()) {
            order.push_back(L"result");
        }
    }
    ASSERT_EQ(order, (std::vector<std::wstring>{L"lost", L"result"}));
    // Whatever the reconnect lists, the settle goes by and the screen's wait for the removal runs out.
    ASSERT_NO_FATAL_FAILURE(wait_listener_turns());
    clock.advance_ms(order_close::list_settle_ms);
    ASSERT_NO_FATAL_FAILURE(wait_listener_turns());
    ctl->closing().settle();
    EXPECT_FALSE(ctl->closing().in_hand());
    EXPECT_EQ(reports.seen(), c.ok ? (std::vector<outcome>{outcome::accepted, outcome::closed})
                                   : std::vector<outcome>{outcome::refused});
    const auto files = tax_data_files();
    ASSERT_EQ(files.size(), c.ok ? 1u : 0u);
    if (c.ok) {
        EXPECT_EQ(files[0].order_id, L"R-1");
        EXPECT_EQ(files[0].driver_id, 77);
    }
    expect_script_done(*server);
}

INSTANTIATE_TEST_SUITE_P(order_close, close_answered_at_the_loss,
                         testing::Values(race_case{"RefusedThenListed", false, true},
                                         race_case{"RefusedThenGone", false, false},
                                         race_case{"AcceptedThenListed", true, true},
                                         race_case{"AcceptedThenGone", true, false}),
                         [](const testing::TestParamInfo<race_case>& info) { return std::string(info.param.name); });

// Two closes of one order on one link: the first answered without its result and run out (the screens' time for
// it), the driver closes again, and the server sends both results after the second close, in the order the
// closes came. Each result answers its own close: a success of either closes the order, with its files once.
struct two_closes_case {
    const char* name;
    std::string first;  // the packet with the first close's result
    std::string second; // the packet with the second's
    std::vector<outcome> reports;
    bool written;
};

void PrintTo(const two_closes_case& c, std::ostream* out) {
    *out << c.name;
}

const std::string close_ok = R"({"cmd-result":{"cmd-name":"close-order","ok":1}})";
const std::string close_refused = R"({"cmd-result":{"cmd-name":"close-order","ok":0}})";
const std::string ride_removed = R"({"odel":{"l-type":4,"s-ids":["R-1"]}})";

class two_closes : public controller_close, public testing::WithParamInterface<two_closes_case> {};

TEST_P(two_closes, EachResultAnswersItsOwnClose) {
    const two_closes_case& c = GetParam();
    auto server = dispatch_server("two_closes.script", {{"FIRST", c.first}, {"SECOND", c.second}});
    start();
    add_dispatch_server(server->port());
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_NO_FATAL_FAILURE(begin_close());
    ASSERT_TRUE(listener.wait_for(L"nda").test(L"nda")) << server->transcript();
    ctl->closing().time_out();
    ASSERT_EQ(reports.wait(1), std::vector<outcome>{outcome::lost});
    ASSERT_NO_FATAL_FAILURE(begin_close());
    // The login's result, then the two closes'.
    ASSERT_TRUE(listener.wait_for(zel_api::cmd_result_name(), 3).payload()) << server->transcript();
    EXPECT_EQ(reports.seen(), c.reports);
    EXPECT_FALSE(ctl->closing().in_hand());
    EXPECT_EQ(tax_data_files().size(), c.written ? 1u : 0u);
    expect_script_done(*server);
}

INSTANTIATE_TEST_SUITE_P(
    order_close, two_closes,
    testing::Values(
        two_closes_case{
            "RefusedThenOk", close_refused, ride_removed + close_ok, {outcome::lost, outcome::closed}, true},
        two_closes_case{
            "OkThenRefused", ride_removed + close_ok, close_refused, {outcome::lost, outcome::closed}, true},
        two_closes_case{"OkThenOk", ride_removed + close_ok, close_ok, {outcome::lost, outcome::closed}, true},
        two_closes_case{"RefusedThenRefused", close_refused, close_refused, {outcome::lost, outcome::refused}, false}),
    [](const testing::TestParamInfo<two_closes_case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace test
} // namespace zel::controller_
