// The manager's own dialogs on the program's screens, against the test dispatch server: each answer concerns
// the message or the preliminary order that its dialog shows, whatever was asked or shown meanwhile, one
// message is never on the stack twice, and a dialog that another screen takes off the stack comes back. The
// driver answers with the pen; the tests check exactly what reached the server.
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/command_names.h"
#include "form/controls/frame_text_button.h"
#include "form/order/offer_take_button.h"
#include "form/shell/dialog_request.h"
#include "form/shell/message_preorder_workflow.h"
#include "form/shell/panel_dialog_gui.h"
#include "form/shell/panel_ids.h"
#include "form/shell/panel_param.h"
#include "foundation/text_utils.h"
#include "tests/form/order/offer_scene.h"

namespace zel::form::test {
namespace {

constexpr int dialog_id = manager_2::dialog_id;
constexpr int offer_id = 30;

class dialog_scene : public offer_scene {
public:
    panel_dialog_gui& dialog() {
        return *static_cast<panel_dialog_gui*>(manager->panel_for(dialog_id));
    }
    // The text of the dialog on the screen; empty when none is current.
    std::wstring shown_dialog() {
        if (current_panel_id() != dialog_id || !dialog().request()) {
            return L"";
        }
        return dialog().request()->text;
    }
    // What the server received, the logins left out.
    std::vector<std::string> received_after_login() const {
        std::vector<std::string> sent;
        for (const std::string& payload : received()) {
            if (payload.rfind(R"({"login":)", 0) != 0) {
                sent.push_back(payload);
            }
        }
        return sent;
    }
};

class dialog_workflow_screen : public ::testing::Test, public dialog_scene {};

// A is asked about; an offer covers the question; the next check asks about B over the offer. The driver says
// "Нет" to B and takes the offer, and A's question shows again: its "Да" confirms A.
TEST_F(dialog_workflow_screen, AQuestionCoveredByAnOfferConfirmsItsOwnOrder) {
    const int64_t checks = message_preorder_workflow::check_period_s;
    // At the first check A is 1745 s ahead and asked about first; at the second it has left the window (1735 s)
    // while B (1780 s) is in it.
    offer_record offer;
    screen_options options;
    options.dispatch_script = "tests/form/fixtures/preorder_offer.script";
    options.values = {{"A_TT", std::to_string(session_dt_ms + (1745 + checks) * 1000)},
                      {"B_TT", std::to_string(session_dt_ms + 1800'000)},
                      {"OFFER", offer.json()},
                      {"ID", offer.id}};
    open(options);
    ASSERT_NO_FATAL_FAILURE(log_in());

    advance(std::chrono::seconds(checks));
    EXPECT_EQ(shown_dialog(), L"Подтвердить предварительный заказ: Ленина 1 у входа?");
    EXPECT_EQ(stack_ids(), (std::vector<int>{dialog_id, 2}));

    cue();
    ASSERT_TRUE(pump_until([&] { return current_panel_id() == offer_id; })) << dispatch_server->transcript();
    advance(std::chrono::seconds(checks));
    EXPECT_EQ(shown_dialog(), L"Подтвердить предварительный заказ: Мира 5 во дворе?");
    EXPECT_EQ(stack_ids(), (std::vector<int>{dialog_id, offer_id, dialog_id, 2}));

    tap(*dialog().no_button());
    ASSERT_EQ(current_panel_id(), offer_id);
    tap(*offer_panel().take_button());
    ASSERT_TRUE(pump_until([&] { return current_panel_id() == dialog_id && manager->lock_count() == 0; }))
        << dispatch_server->transcript();
    EXPECT_EQ(shown_dialog(), L"Подтвердить предварительный заказ: Ленина 1 у входа?");
    tap(*dialog().yes_button());
    ASSERT_TRUE(pump_until([&] { return listener.results(zel_api::commit_driver_name()) == 1; }))
        << dispatch_server->transcript();
    ASSERT_TRUE(pump_until([&] { return manager->lock_count() == 0; }));
    EXPECT_EQ(stack_ids(), std::vector<int>{2});
    zel::test::expect_script_done(*dispatch_server);
    EXPECT_EQ(received_after_login(), (std::vector<std::string>{R"({"set-option":{"key":1022,"value":"1"}})",
                                                                R"({"order-offer-accept":{"s-order-id":"O-1"}})",
                                                                R"({"commit-driver":{"s-oid":"A"}})"}));
}

// Message 11 is withdrawn while shown: its "Ok" confirms nothing and brings 12. The answer to 12's "msg-read"
// brings 13 with the result in one packet: 13 is shown once, and its "Ok" confirms 13.
TEST_F(dialog_workflow_screen, EachMessageDialogConfirmsTheMessageItShowsAndShowsOnce) {
    screen_options options;
    options.dispatch_script = "tests/form/fixtures/messages_withdrawn.script";
    open(options);
    ASSERT_NO_FATAL_FAILURE(log_in());
    ASSERT_TRUE(pump_until([&] { return shown_dialog() == L"Первое"; })) << dispatch_server->transcript();

    cue();
    ASSERT_TRUE(pump_until([&] { return ctl().get_messages().size() == 1; })) << dispatch_server->transcript();
    EXPECT_EQ(shown_dialog(), L"Первое");
    tap(*dialog().ok_button());
    EXPECT_EQ(shown_dialog(), L"Второе");
    EXPECT_EQ(manager->lock_count(), 0); // nothing was confirmed

    tap(*dialog().ok_button());
    ASSERT_TRUE(pump_until([&] { return shown_dialog() == L"Третье" && manager->lock_count() == 0; }))
        << dispatch_server->transcript();
    EXPECT_EQ(stack_ids(), (std::vector<int>{dialog_id, 2})) << "one dialog for one message";

    tap(*dialog().ok_button());
    ASSERT_TRUE(pump_until([&] {
        return listener.results(zel_api::msg_read_name()) == 2 && manager->lock_count() == 0;
    })) << dispatch_server->transcript();
    EXPECT_EQ(stack_ids(), std::vector<int>{2});
    zel::test::expect_script_done(*dispatch_server);
    EXPECT_EQ(received_after_login(),
              (std::vector<std::string>{R"({"set-option":{"key":1022,"value":"1"}})", R"({"msg-read":{"id":12}})",
                                        R"({"msg-read":{"id":13}})"}));
}

// --- a dialog taken off the stack

// How the dialog comes back once it left the stack: at once (another screen took it along), at the next check
// (the question, asked while its order is in its window), or only at the next "msg" (the driver closed it).
enum class comes_back { at_once, at_next_check, at_next_msg };
// What stands with the dialog before it leaves: the offer pushed over it, the offer under it, or nothing.
enum class offer_at { over, under, none };

struct taken_case {
    const char* name;
    bool question;
    offer_at offer;
    std::function<void(dialog_scene&)> leave;
    comes_back back;
    // The stack under the dialog once it is back.
    std::vector<int> under;
};

void PrintTo(const taken_case& c, std::ostream* os) {
    *os << c.name;
}

const std::wstring message_text = L"Позвоните диспетчеру";
const std::wstring question_text = L"Подтвердить предварительный заказ: Ленина 1 у входа?";

void refuse_offer(dialog_scene& s) {
    ASSERT_EQ(s.current_panel_id(), offer_id);
    s.tap(*s.offer_panel().reject_button());
}

std::vector<taken_case> taken_cases() {
    return {
        {"the offer over it refused", false, offer_at::over, refuse_offer, comes_back::at_once, {2}},
        {"a quiet pop and a push over it",
         false,
         offer_at::over,
         [](dialog_scene& s) {
             s.manager->pop_to_first_quiet();
             s.manager->push_panel(panel_ids::my_info);
         },
         comes_back::at_once,
         {panel_ids::my_info, 2}},
        {"a reset over it",
         false,
         offer_at::over,
         [](dialog_scene& s) { s.manager->reset_to_panel(panel_ids::main_menu); },
         comes_back::at_once,
         {2}},
        {"the offer under it raised, dropping dialogs",
         false,
         offer_at::under,
         [](dialog_scene& s) {
             s.manager->raise_panel(offer_id, make_text_param(utf8_to_wide(offer_record{}.id)), {dialog_id});
         },
         comes_back::at_once,
         {offer_id, 2}},
        {"closed by the driver with back",
         false,
         offer_at::none,
         [](dialog_scene& s) { s.manager->back(); },
         comes_back::at_next_msg,
         {2}},
        {"closed by the driver with Enter",
         false,
         offer_at::none,
         [](dialog_scene& s) { s.manager->on_key_up(VK_RETURN); },
         comes_back::at_next_msg,
         {2}},
        {"the question, the offer over it refused", true, offer_at::over, refuse_offer, comes_back::at_next_check, {2}},
    };
}

class dialog_taken : public ::testing::TestWithParam<taken_case>, public dialog_scene {
protected:
    void bring_offer() {
        cue();
        ASSERT_TRUE(pump_until([&] { return current_panel_id() == offer_id && !manager->switch_pending(); }))
            << dispatch_server->transcript();
    }
    void bring_message() {
        ctl().set_option_1022(false);
        ASSERT_TRUE(pump_until([&] { return shown_dialog() == message_text && !manager->switch_pending(); }))
            << dispatch_server->transcript();
    }
    void bring_question() {
        advance(std::chrono::seconds(message_preorder_workflow::check_period_s));
        ASSERT_EQ(shown_dialog(), question_text);
    }
    void bring_dialog() {
        if (GetParam().question) {
            bring_question();
        } else {
            bring_message();
        }
    }
    // The leaving's switches are over and no request waits.
    bool settled() {
        return !manager->switch_pending() && manager->lock_count() == 0;
    }
};

// The dispatcher's message, or the preliminary-order question, on the screen; the row takes it off the stack. A
// message that another screen took along is shown again as soon as that screen's switches are over, with no new
// "msg", and its "Ok" confirms it; one the driver closed himself waits for the next "msg", whatever switches
// come; the question is asked again at the next check. Nothing is confirmed before the driver's answer.
TEST_P(dialog_taken, ComesBackAsItLeftAndIsAnsweredOnce) {
    const taken_case& row = GetParam();
    screen_options options;
    options.dispatch_script = "tests/form/fixtures/dialogs_taken.script";
    options.values = {{"A_TT", std::to_string(session_dt_ms + 1800'000)},
                      {"OFFER", offer_record{}.json()},
                      {"ID", offer_record{}.id}};
    open(options);
    ASSERT_NO_FATAL_FAILURE(log_in());
    if (row.offer == offer_at::under) {
        ASSERT_NO_FATAL_FAILURE(bring_offer());
    }
    ASSERT_NO_FATAL_FAILURE(bring_dialog());
    if (row.offer == offer_at::over) {
        ASSERT_NO_FATAL_FAILURE(bring_offer());
        EXPECT_EQ(stack_ids(), (std::vector<int>{offer_id, dialog_id, 2}));
    }

    ASSERT_NO_FATAL_FAILURE(row.leave(*this));
    ASSERT_TRUE(pump_until([&] { return settled(); })) << dispatch_server->transcript();
    const std::wstring text = row.question ? question_text : message_text;
    std::vector<int> back_on{dialog_id};
    back_on.insert(back_on.end(), row.under.begin(), row.under.end());
    switch (row.back) {
    case comes_back::at_once:
        break;
    case comes_back::at_next_check:
        EXPECT_EQ(stack_ids(), row.under) << "asked again only at the next check";
        ASSERT_NO_FATAL_FAILURE(bring_question());
        break;
    case comes_back::at_next_msg:
        EXPECT_EQ(stack_ids(), row.under);
        // The switches of an offer refused over the first panel do not bring it back.
        ASSERT_NO_FATAL_FAILURE(bring_offer());
        ASSERT_NO_FATAL_FAILURE(refuse_offer(*this));
        ASSERT_TRUE(pump_until([&] { return settled(); })) << dispatch_server->transcript();
        EXPECT_EQ(stack_ids(), row.under) << "not shown again before the next \"msg\"";
        ASSERT_NO_FATAL_FAILURE(bring_message());
        break;
    }
    ASSERT_EQ(shown_dialog(), text);
    EXPECT_EQ(stack_ids(), back_on) << "one dialog, over what the leaving left";
    EXPECT_TRUE(received_containing(row.question ? R"({"commit-driver":)" : R"({"msg-read":)").empty())
        << "nothing answered before the driver's answer";

    tap(row.question ? *dialog().yes_button() : *dialog().ok_button());
    const std::string answer = row.question ? R"({"commit-driver":{"s-oid":"A"}})" : R"({"msg-read":{"id":41}})";
    ASSERT_TRUE(wait_received(answer)) << dispatch_server->transcript();
    ASSERT_TRUE(pump_until([&] { return settled() && stack_ids() == row.under; }))
        << ::testing::PrintToString(stack_ids()) << dispatch_server->transcript();
    EXPECT_EQ(received_containing(answer).size(), 1u);
    if (!row.question) {
        EXPECT_TRUE(ctl().get_messages().empty()) << "the confirmation's answer deleted it";
    }
}

INSTANTIATE_TEST_SUITE_P(rows, dialog_taken, ::testing::ValuesIn(taken_cases()),
                         [](const ::testing::TestParamInfo<taken_case>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name)) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) {
                                     name += c;
                                 } else if (!name.empty() && name.back() != '_') {
                                     name += '_';
                                 }
                             }
                             return name;
                         });

} // namespace
} // namespace zel::form::test
