// The manager's command queue, input routing, GUI lock and timers, and the panel base's pen rules, through the
// window's own message path on the headless display; then the faults that a shown panel's lifetime invites.
#include "tests/form/shell_fixture.h"

#include <algorithm>
#include <functional>

#include "form/controls/button.h"
#include "form/controls/control.h"
#include "form/controls/keypad.h"
#include "form/controls/radio_button.h"
#include "form/controls/radio_group.h"
#include "form/order/progress_switch.h"
#include "form/order/value_radio_button.h"
#include "form/shell/dialog_request.h"
#include "form/shell/panel_base.h"
#include "foundation/clock.h"
#include "foundation/manual_clock.h"
#include "platform/headless.h"

namespace zel::form::test {
namespace {

namespace headless = platform::headless;

class shell_input : public shell_fixture {
protected:
    void SetUp() override {
        build();
        start();
        manager->post_command(mask_of({L"disconnect_global"})); // off the logo, to the main menu
        run();
        take();
    }
    // Shows panel id with these controls.
    void show_with(int id, std::vector<recording_panel::control_shape> controls) {
        panel(id).controls = std::move(controls);
        manager->push_panel(id);
        run();
        take();
    }
};

TEST_F(shell_input, MasksReachThePanelThenTheStripOnePerMessageInOrder) {
    std::vector<bool> seen_order;
    panel(2).command_hook = [&](const zel_api::update_mask& m) { seen_order.push_back(m.test(L"order")); };
    manager->post_command(mask_of({L"order"}));
    manager->post_command(mask_of({L"msg-del"}));
    run();
    EXPECT_EQ(seen_order, (std::vector<bool>{true, false}));
    EXPECT_EQ(take(), (call_log{"cmd 2", "cmd 1", "cmd 2", "cmd 1"}));
}

TEST_F(shell_input, APanelThrowingFromACommandDoesNotKeepItsMaskAtTheFront) {
    int calls = 0;
    panel(2).command_hook = [&](const zel_api::update_mask&) {
        if (++calls == 1) {
            throw std::runtime_error("broken screen");
        }
    };
    const auto boxes_before = headless::message_boxes().size();
    manager->post_command(mask_of({L"order"}));
    manager->post_command(mask_of({L"shift"}));
    manager->post_command(mask_of({L"car"}));
    run();
    // The throwing mask is dropped; the two behind it are each handled once, by both panels.
    EXPECT_EQ(take(), (call_log{"cmd 2", "cmd 2", "cmd 1", "cmd 2", "cmd 1"}));
    const auto boxes = headless::message_boxes();
    ASSERT_EQ(boxes.size(), boxes_before + 1);
    EXPECT_EQ(boxes.back(), L"NEW_DATA: Error in NEW_DATA");
}

TEST_F(shell_input, NestedLocksIgnoreInputUntilTheLastUnlock) {
    show_with(5, {{"b", {10, 100, 50, 50}}});
    manager->lock();
    manager->lock();
    manager->lock();
    EXPECT_EQ(take(), call_log{"show -1"});
    for (int unlocks = 0; unlocks < 3; ++unlocks) {
        SCOPED_TRACE(unlocks);
        headless::tap(30, 120);
        headless::key_up(VK_RETURN);
        headless::key_up(VK_UP);
        run();
        EXPECT_EQ(take(), call_log{});
        EXPECT_EQ(stack_ids(), (std::vector<int>{5, 2}));
        manager->unlock();
    }
    EXPECT_EQ(take(), call_log{"hide -1"});
    EXPECT_EQ(manager->lock_count(), 0);
    manager->unlock(); // one too many: stays at 0
    EXPECT_EQ(manager->lock_count(), 0);
    headless::tap(30, 120);
    headless::key_up(VK_UP);
    headless::key_down(VK_DOWN);
    run();
    EXPECT_EQ(take(), (call_log{"down b", "up b", "arrow-up 5", "arrow-down 5"}));
    headless::key_up(VK_RETURN); // pops without asking the panel
    run();
    EXPECT_EQ(stack_ids(), std::vector<int>{2});
}

// Each awaited answer ends its own request's level; the lost link ends every request's and one plain level.
TEST_F(shell_input, AwaitedAnswersEndTheirOwnLevels) {
    struct answer_case {
        const char* what;
        zel_api::update_mask mask;
        int left;
    };
    const std::vector<answer_case> cases = {
        {"commit-driver result", result_mask(L"commit-driver"), 2},
        {"failed commit-driver result", result_mask(L"commit-driver", false), 2},
        {"lost local link", mask_of({L"disconnect_local"}), 0},
        {"another command's result", result_mask(L"set-option"), 3},
        {"result without a record", mask_of({L"cmd-result"}), 3},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->lock();
        manager->request(L"commit-driver", {}, {.own = true});
        manager->request(L"set-parking", {});
        manager->post_command(c.mask);
        run();
        EXPECT_EQ(manager->lock_count(), c.left);
        manager->end_request(L"commit-driver");
        manager->end_request(L"set-parking");
        manager->unlock();
        EXPECT_EQ(manager->lock_count(), 0);
    }
}

// A wait's level is its owner's: the unlocks of every result leave it, and only its release ends it.
TEST_F(shell_input, AWaitsLevelOutlastsEveryUnlockAndEndsWithItsRelease) {
    show_with(5, {{"b", {10, 100, 50, 50}}});
    const int owner = 0;
    manager->hold_lock(&owner);
    manager->hold_lock(&owner); // one level an owner
    manager->lock();
    EXPECT_EQ(take(), call_log{"show -1"});
    EXPECT_EQ(manager->lock_count(), 2);
    for (int unlocks = 0; unlocks < 3; ++unlocks) {
        manager->unlock();
    }
    EXPECT_EQ(manager->lock_count(), 1);
    headless::tap(30, 120);
    headless::key_up(VK_RETURN);
    run();
    EXPECT_EQ(take(), call_log{});
    EXPECT_EQ(stack_ids(), (std::vector<int>{5, 2}));
    manager->release_lock(&owner);
    EXPECT_EQ(take(), call_log{"hide -1"});
    manager->release_lock(&owner); // released already: nothing
    EXPECT_EQ(manager->lock_count(), 0);
    headless::tap(30, 120);
    run();
    EXPECT_EQ(take(), (call_log{"down b", "up b"}));
}

// A request's answer that comes while a cover lies over its entry goes to the cover as every mask does, and
// reaches the entry's panel again through on_command right after its next show, once, with the result it
// carried. Nothing comes again for an answer that found the entry shown, after a lost link (no answer will come:
// a later one is not its), or for a later entry of the panel. The answer releases the request's level whatever
// is shown; a second copy releases nothing.
TEST_F(shell_input, ARequestsAnswerThatComesUnderACoverReachesTheEntryAtItsNextShowOnce) {
    struct answer_case {
        const char* what;
        bool covered;
        bool link_lost;
        bool entry_left;
        bool handed;
    };
    const std::vector<answer_case> cases = {
        {"covered", true, false, false, true},
        {"shown", false, false, false, false},
        {"covered, the link lost first", true, true, false, false},
        {"covered, the entry left and the panel opened again", true, false, true, false},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.what);
        show_with(5, {});
        int sent = 0;
        manager->request(L"set-driver", [&] { ++sent; });
        EXPECT_EQ(sent, 1);
        EXPECT_EQ(manager->lock_count(), 1);
        if (c.covered) {
            manager->push_panel(6);
            run();
        }
        if (c.link_lost) {
            manager->post_command(mask_of({L"disconnect_local"}));
        }
        std::vector<std::wstring> results;
        panel(5).command_hook = [&](const zel_api::update_mask& mask) {
            if (const auto& result = mask.payload()) {
                results.push_back(result->cmd_name);
            }
        };
        manager->post_command(result_mask(L"set-driver"));
        manager->post_command(result_mask(L"set-driver"));
        run();
        EXPECT_EQ(manager->lock_count(), 0);
        // Each mask goes to the current panel, as ever; a shown panel has the result once.
        const call_log seen = take();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c.covered ? "cmd 6" : "cmd 5"), c.link_lost ? 3 : 2);
        EXPECT_EQ(results.size(), c.covered ? 0u : 1u);
        if (c.entry_left) {
            manager->pop_to_first();
            manager->push_panel(5);
        } else if (c.covered) {
            manager->pop_panel();
        }
        run();
        ASSERT_EQ(manager->current_panel()->panel_id(), 5);
        const call_log shown = take();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "cmd 5"), c.handed ? 1 : 0);
        if (c.handed) {
            EXPECT_EQ(results, std::vector<std::wstring>{L"set-driver"});
        }
        panel(5).command_hook = nullptr;
        manager->pop_panel();
        run();
        manager->push_panel(5);
        run();
        const call_log again = take();
        EXPECT_EQ(std::count(again.begin(), again.end(), "cmd 5"), 0) << "handed once";
        manager->pop_to_first();
        run();
        take();
    }
}

// A request's level goes with its own answer, or the link's loss, or its screen's end_request: the results of
// other requests, and plain unlocks, leave it.
TEST_F(shell_input, ARequestsLevelEndsOnlyWithItsOwnAnswer) {
    struct end_case {
        const char* what;
        std::function<void(manager_2&)> end;
    };
    const std::vector<end_case> cases = {
        {"its result", [](manager_2& m) { m.post_command(result_mask(L"buy-shift", false)); }},
        {"its event", [](manager_2& m) { m.post_command(mask_of({L"command_http_reg"})); }},
        {"the lost link", [](manager_2& m) { m.post_command(mask_of({L"disconnect_local"})); }},
        {"the screen's own end",
         [](manager_2& m) {
             m.end_request(L"buy-shift");
             m.end_request(L"command_http_reg");
         }},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        show_with(5, {});
        manager->request(L"buy-shift", {});
        manager->request(L"command_http_reg", {});
        manager->post_command(result_mask(L"gps-position"));
        manager->post_command(result_mask(L"msg-read", false));
        manager->post_command(mask_of({L"cmd-result"}));
        run();
        manager->unlock();
        EXPECT_EQ(manager->lock_count(), 2);
        EXPECT_TRUE(manager->requesting(L"buy-shift"));
        c.end(*manager);
        run();
        const int left = std::string(c.what) == "its result" || std::string(c.what) == "its event" ? 1 : 0;
        EXPECT_EQ(manager->lock_count(), left);
        manager->end_request(L"buy-shift");
        manager->end_request(L"command_http_reg");
        EXPECT_EQ(manager->lock_count(), 0);
        manager->pop_to_first();
        run();
        take();
    }
}

// A request's time counts from the moment its command goes out (the controller's command_sent), not from the
// tap: the link sends one command at a time, and while a request waits for its turn each command sent before it
// gives it its time again. A request whose command never goes (no link) ends in its time from the tap.
TEST_F(shell_input, ARequestsTimeCountsFromItsSend) {
    manual_clock clock;
    const auto step = [&](int seconds) {
        clock.advance_ms(seconds * 1000);
        headless::advance(static_cast<std::uint32_t>(seconds) * 1000);
        run();
    };
    const auto sent = [&](const wchar_t* name) {
        manager->command_sent(name, zel::clock::steady_ms());
        run();
    };
    struct send_case {
        const char* what;
        // Seconds after the tap, and the command that goes out then.
        std::vector<std::pair<int, const wchar_t*>> sends;
        // Seconds after the tap until the request ends unanswered.
        int ends;
    };
    const std::vector<send_case> cases = {
        {"sent at once", {{0, L"set-driver"}}, 30},
        {"sent after a slow answer ahead", {{0, L"gps-position"}, {25, L"set-driver"}}, 55},
        {"two commands ahead", {{0, L"gps-position"}, {20, L"msg-read"}, {45, L"set-driver"}}, 75},
        {"never sent", {}, 30},
    };
    for (const send_case& c : cases) {
        SCOPED_TRACE(c.what);
        show_with(5, {});
        manager->request(L"set-driver", {});
        int now = 0;
        for (const auto& [at, name] : c.sends) {
            step(at - now);
            now = at;
            sent(name);
        }
        step(c.ends - 1 - now);
        EXPECT_EQ(manager->lock_count(), 1) << "a second short of its time";
        step(1);
        EXPECT_EQ(manager->lock_count(), 0) << "over in its time";
        manager->post_command(mask_of({L"disconnect_local"})); // the ended request is forgotten
        manager->pop_to_first();
        run();
        take();
    }
}

TEST_F(shell_input, TimersTakeTheIdAboveTheLargestAndStopWhenKilled) {
    std::vector<int> ticks;
    auto tick = [&](int n) { return [&ticks, n] { ticks.push_back(n); }; };
    EXPECT_EQ(manager->set_timer(1, tick(1)), 1);
    EXPECT_EQ(manager->set_timer(2, tick(2)), 2);
    EXPECT_EQ(manager->set_timer(1, tick(3)), 3);
    manager->kill_timer(2);
    EXPECT_EQ(manager->set_timer(5, tick(4)), 4); // 1 and 3 registered
    manager->kill_timer(4);
    manager->kill_timer(99); // not registered: nothing
    headless::advance(1000);
    run();
    EXPECT_EQ(ticks, (std::vector<int>{1, 3}));
    ticks.clear();
    manager->kill_timer(3);
    PostMessageW(window, WM_TIMER, 3, 0); // a tick that was already on its way
    headless::advance(1000);
    run();
    EXPECT_EQ(ticks, std::vector<int>{1});
    manager->kill_timer(1);
    EXPECT_EQ(manager->set_timer(1, nullptr), 1); // none registered; an empty callback is allowed
    headless::advance(1000);
    run();
}

TEST_F(shell_input, ATimerMayKillItselfFromItsTick) {
    int ticks = 0;
    int id = 0;
    id = manager->set_timer(1, [&] {
        ++ticks;
        manager->kill_timer(id);
    });
    headless::advance(1000);
    run();
    headless::advance(1000);
    run();
    EXPECT_EQ(ticks, 1);
}

TEST_F(shell_input, ThePenGoesToTheStripAloneOverItsControlsElseToBoth) {
    strip().controls = {{"strip-button", {0, 0, 100, 54}}};
    show_with(5, {{"panel-button", {0, 0, 480, 800}}});
    struct pen_case {
        int x, y;
        call_log calls;
    };
    const std::vector<pen_case> cases = {
        {50, 20, {"down strip-button", "up strip-button"}},
        {300, 20, {"down panel-button", "up panel-button"}}, // strip area without a control
        {50, 300, {"down panel-button", "up panel-button"}},
    };
    for (const pen_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        headless::tap(c.x, c.y);
        run();
        EXPECT_EQ(take(), c.calls);
    }
}

TEST_F(shell_input, PanelBasePenRules) {
    struct pen_rule {
        const char* what;
        std::vector<recording_panel::control_shape> controls;
        int x, y;
        call_log calls;
        int hit;
    };
    const std::vector<pen_rule> rules = {
        {"the first added of one layer",
         {{"a", {0, 100, 100, 100}}, {"b", {50, 150, 100, 100}}},
         75,
         175,
         {"down a", "up a"},
         1},
        {"layer 2 over an earlier layer 1",
         {{"low", {0, 100, 100, 100}, 1}, {"top", {50, 150, 100, 100}, 2}},
         75,
         175,
         {"down top", "up top"},
         1},
        {"an invisible control takes nothing", {{"ghost", {0, 100, 100, 100}, 1, false}}, 50, 150, {}, 0},
        {"the left and top edges lie outside", {{"a", {10, 100, 50, 50}}}, 10, 100, {}, 0},
        {"the right and bottom edges lie inside", {{"a", {10, 100, 50, 50}}}, 60, 150, {"down a", "up a"}, 1},
    };
    for (const pen_rule& r : rules) {
        SCOPED_TRACE(r.what);
        show_with(5, r.controls);
        EXPECT_EQ(manager->panel_for(5)->hit_test(r.x, r.y), r.hit);
        headless::tap(r.x, r.y);
        run();
        EXPECT_EQ(take(), r.calls);
        manager->pop_panel();
        run();
        take();
    }
}

// A control that notes when it goes.
class noting_control : public control {
public:
    noting_control(const rect& r, std::string name, std::vector<std::string>& gone)
        : control(nullptr, r), name_(std::move(name)), gone_(gone) {}
    ~noting_control() override {
        gone_.push_back(name_);
    }

private:
    std::string name_;
    std::vector<std::string>& gone_;
};

TEST(panel_base_children, WhatAPanelAddsIsListedAndGoesAtTheClearLastMadeFirst) {
    struct bare_panel : panel_base {
        int panel_id() const override {
            return 99;
        }
    };
    std::vector<std::string> gone;
    {
        bare_panel panel;
        noting_control& low = panel.add<noting_control>(1, rect{0, 0, 100, 100}, "low", gone);
        noting_control& top = panel.add<noting_control>(2, rect{0, 0, 100, 100}, "top", gone);
        EXPECT_EQ(panel.control_count(), 2u);
        EXPECT_EQ(panel.control_at(50, 50, 1), &low);
        EXPECT_EQ(panel.control_at(50, 50, 2), &top);
        panel.on_pen_down(50, 50);
        EXPECT_EQ(panel.captured(), &top);
        panel.clear_controls();
        EXPECT_EQ(gone, (std::vector<std::string>{"top", "low"}));
        EXPECT_EQ(panel.control_count(), 0u);
        EXPECT_EQ(panel.captured(), nullptr);
        // Made again at the next show; a panel that ends while shown takes them with it.
        panel.add<noting_control>(1, rect{0, 0, 10, 10}, "again", gone);
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"top", "low", "again"}));
}

TEST_F(shell_input, ThePressedControlGetsThePenUpWhereverItIsLiftedUntilAPenDownOnNothing) {
    show_with(5, {{"a", {10, 100, 50, 50}}});
    headless::pen_down(30, 120);
    headless::pen_up(400, 700);
    headless::pen_down(400, 700); // empty space: the capture goes
    headless::pen_up(30, 120);
    run();
    EXPECT_EQ(take(), (call_log{"down a", "up a"}));
}

TEST_F(shell_input, AnExceptionFromAPenOrKeyIsReportedAndTheProgramGoesOn) {
    show_with(5, {{"a", {10, 100, 50, 50}}});
    panel(5).made.front()->throws = true;
    const auto before = headless::message_boxes().size();
    headless::tap(30, 120);
    run();
    const auto boxes = headless::message_boxes();
    // The control that threw was never captured, so the pen-up reaches nothing.
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes[before], L"WM_LBUTTONDOWN: Error in WM_LBUTTONDOWN");
    panel(5).made.front()->throws = false;
    take();
    headless::tap(30, 120);
    run();
    EXPECT_EQ(take(), (call_log{"down a", "up a"}));
}

TEST_F(shell_input, APenUpAfterTheControlWasHiddenReachesNothing) {
    struct sequence {
        const char* what;
        std::function<void()> between;
    };
    const std::vector<sequence> sequences = {
        {"down on the panel, switched away and back, up over the panel",
         [&] {
             manager->pop_panel();
             run();
             manager->push_panel(5);
             run();
         }},
        {"down on the panel, locked, switched away and back, unlocked",
         [&] {
             manager->lock();
             manager->replace_panel(6);
             run();
             manager->replace_panel(5);
             run();
             manager->unlock();
             run();
         }},
    };
    for (const sequence& s : sequences) {
        SCOPED_TRACE(s.what);
        show_with(5, {{"a", {10, 100, 50, 50}}});
        headless::pen_down(30, 120);
        run();
        s.between();
        take();
        headless::pen_up(30, 120); // the control that took the pen-down was destroyed by hide
        run();
        EXPECT_EQ(take(), call_log{});
        manager->pop_to_first();
        run();
    }
}

TEST_F(shell_input, ACoveredDialogIsShownAgainWithItsOwnRequest) {
    auto request = std::make_shared<dialog_request>(dialog_request::question, L"Q", [](int) {});
    std::weak_ptr<const dialog_request> watch = request;
    manager->push_panel(-2, std::move(request));
    run();
    manager->push_panel(30); // an offer covers the question
    run();
    manager->pop_panel();
    run();
    EXPECT_EQ(take(), (call_log{"hide 2", "show -2 dialog:Q", "show 1", "hide -2 dialog:Q", "show 30", "show 1",
                                "hide 30", "show -2 dialog:Q", "show 1"}));
    manager->pop_panel();
    EXPECT_FALSE(watch.expired()); // its entry left, but its panel is still shown
    run();
    EXPECT_EQ(take(), (call_log{"hide -2 dialog:Q", "show 2", "show 1"}));
    EXPECT_TRUE(watch.expired());
}

TEST_F(shell_input, ADialogPoppedFromItsOwnCallbackStaysAliveUntilHidden) {
    call_log answers;
    auto request = std::make_shared<dialog_request>(dialog_request::message, L"M", nullptr);
    request->callback = [this, &answers, raw = request.get()](int answer) {
        manager->pop_panel();
        answers.push_back(std::to_string(answer) + " " + std::string(raw->text.begin(), raw->text.end()));
    };
    std::weak_ptr<const dialog_request> watch = request;
    manager->push_panel(-2, std::move(request));
    run();
    // The dialog's "Ok", as its button would call it.
    param_as<dialog_request>(panel(-2).shown)->callback(dialog_request::answer_ok);
    EXPECT_EQ(answers, call_log{"2 M"});
    run();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(stack_ids(), std::vector<int>{2});
}

// A request of the shown screen runs out; then one input through the window; then its late result. An input that
// changed nothing (the stack, a value the driver sets, a request or a wait) counts for nothing and the result is
// the screen's as in time; one step back, by its key, leaves the result to the entry put back; an input that did
// something moved the driver on, and the result reaches the screen without itself. One row for every kind of
// control whose value the driver changes (a tab, a value row, a figure typed, the waiting switch), each both ways.
TEST_F(shell_input, AnInputMovesTheDriverOnOnlyWhenItDidSomething) {
    manual_clock clock;
    const auto step = [&](int seconds) {
        clock.advance_ms(seconds * 1000);
        headless::advance(static_cast<std::uint32_t>(seconds) * 1000);
        run();
    };
    const rect first{10, 100, 100, 60};
    const rect second{150, 100, 100, 60};
    const rect keys{10, 300, 300, 300};
    const auto centre = [](const rect& r) { return std::pair{r.x + r.w / 2, r.y + r.h / 2}; };
    const auto tap = [&](const rect& r) {
        const auto [x, y] = centre(r);
        headless::tap(x, y);
    };
    const auto key = [](UINT code) {
        headless::key_down(code);
        headless::key_up(code);
    };
    struct input_case {
        const char* what;
        // Makes the screen's controls (the panel base owns them until the next hide).
        std::function<void(recording_panel&, radio_group&)> controls;
        std::function<void(recording_panel&)> input;
        bool moves;
    };
    const auto tabs = [&](bool second_enabled) {
        return [&, second_enabled](recording_panel& p, radio_group& group) {
            p.add<radio_button>(1, manager.get(), first, nullptr, &group).set_checked(true);
            p.add<radio_button>(1, manager.get(), second, nullptr, &group).set_enabled(second_enabled);
        };
    };
    // A value row and a keypad, the key typed into the row as the close-order screen types it.
    const auto typing = [&](const wchar_t* shown) {
        return [&, shown](recording_panel& p, radio_group& group) {
            auto& row = p.add<value_radio_button>(1, manager.get(), first, nullptr, nullptr, L"Сумма", &group);
            row.set_checked(true);
            row.set_value(shown);
            p.add<keypad>(1, manager.get(), keys).set_callback([&row](int code) {
                const std::wstring text = row.value_text();
                if (code == keypad::erase_key) {
                    row.set_value(text.substr(0, text.empty() ? 0 : text.size() - 1));
                } else if (const wchar_t digit = keypad::digit_of(code); digit != 0) {
                    row.set_value(text == L"0" ? std::wstring(1, digit) : text + digit);
                }
            });
        };
    };
    const auto press_key = [&](recording_panel& p, int code) {
        const auto* pad = dynamic_cast<const keypad*>(p.control_at(keys.x + 1, keys.y + 1, 1));
        ASSERT_NE(pad, nullptr);
        tap(pad->key_rect(code));
    };
    const std::vector<input_case> cases = {
        {"a tap on nothing", tabs(true), [&](recording_panel&) { headless::tap(400, 700); }, false},
        {"a tap on the tab already checked", tabs(true), [&](recording_panel&) { tap(first); }, false},
        {"a tap on a disabled tab", tabs(false), [&](recording_panel&) { tap(second); }, false},
        {"a tab pressed and lifted off it", tabs(true),
         [&](recording_panel&) {
             const auto [x, y] = centre(second);
             headless::pen_down(x, y);
             headless::pen_up(400, 700);
         },
         false},
        {"the arrow keys", tabs(true),
         [&](recording_panel&) {
             key(VK_DOWN);
             key(VK_UP);
         },
         false},
        {"the erase key on a row at 0", typing(L"0"), [&](recording_panel& p) { press_key(p, keypad::erase_key); },
         false},
        {"the back key (down, then up)", tabs(true), [&](recording_panel&) { key(VK_RETURN); }, false},
        {"another tab", tabs(true), [&](recording_panel&) { tap(second); }, true},
        {"a figure typed", typing(L"0"), [&](recording_panel& p) { press_key(p, 4); }, true},
        {"a figure erased", typing(L"12"), [&](recording_panel& p) { press_key(p, keypad::erase_key); }, true},
        {"the waiting switch",
         [&](recording_panel& p, radio_group&) { p.add<progress_switch>(1, manager.get(), first, nullptr); },
         [&](recording_panel&) { tap(first); }, true},
        {"a tap that opens another screen",
         [&](recording_panel& p, radio_group&) {
             p.add<button>(1, manager.get(), first, [this] { manager->push_panel(6); });
         },
         [&](recording_panel&) { tap(first); }, true},
        {"a tap that sends a request",
         [&](recording_panel& p, radio_group&) {
             p.add<button>(1, manager.get(), first, [this] { manager->request(L"set-parking", {}); });
         },
         [&](recording_panel&) { tap(first); }, true},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.what);
        radio_group group;
        show_with(5, {});
        recording_panel& screen = panel(5);
        c.controls(screen, group);
        bool taken = false;
        screen.command_hook = [&taken](const zel_api::update_mask& mask) {
            taken = taken || mask.result_of(L"set-driver") != nullptr;
        };
        manager->request(L"set-driver", {});
        step(30);
        ASSERT_EQ(manager->lock_count(), 0) << "the request ran out";
        c.input(screen);
        run();
        manager->post_command(result_mask(L"set-driver"));
        run();
        EXPECT_EQ(taken, !c.moves) << "the late result reaches the screen with itself";
        screen.command_hook = nullptr;
        manager->post_command(mask_of({L"disconnect_local"})); // the requests are forgotten
        manager->pop_to_first();
        run();
        take();
    }
}

TEST_F(shell_input, TheLogoTakesNoInput) {
    teardown();
    build();
    start();
    take();
    headless::tap(30, 120);
    headless::key_up(VK_RETURN);
    run();
    EXPECT_EQ(take(), call_log{});
    EXPECT_EQ(manager->current_panel()->panel_id(), 0);
}

} // namespace
} // namespace zel::form::test
