// The bill (25) on the program's screens against the test dispatch server: the money rules (the meter's line,
// the total and the sent sum agreeing for any step and minimum), the close (short and long form exact, the
// minimum-sum message, the discount question, a refused close, what comes between the close and its answer,
// absurd figures), the data files, where the driver lands after it and after the order's removal by the
// dispatcher, and its pictures.
#include "form/order/panel_close_order_param.h"
#include "form/order/value_radio_button.h"
#include "tests/form/order/ride_panel_scene.h"

namespace zel::form::test {
namespace {

TEST(ride_money, WholeRoublesComeFromTheAmountRoundedToKopecks) {
    struct row {
        double amount;
        int32_t roubles;
    } const rows[] = {{299.99998, 300}, {300.0, 300}, {250.7, 250}, {250.999, 251},
                      {0.004, 0},       {-12.5, -12}, {1e20, 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(whole_roubles(r.amount), r.roubles) << r.amount;
    }
    // A float total just under 300 (as sums of float parts give) is 300 whole roubles, not 299.
    EXPECT_EQ(whole_roubles(299.99998f), 300);
}

// Money paid or to be reached never loses its part of a rouble: 99.5 is 100, and float noise on either side of a
// whole rouble is that rouble.
TEST(ride_money, MoneyToPayOrToReachIsRoundedUpToWholeRoubles) {
    struct row {
        double amount;
        int32_t roubles;
    } const rows[] = {{99.5, 100}, {130.5, 131}, {131.0, 131}, {250.01, 251}, {299.99998, 300}, {300.00002, 300},
                      {0.004, 0},  {0.005, 1},   {-12.5, -12}, {1e20, 0},     {2147483647.4, 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(whole_roubles_up(r.amount), r.roubles) << r.amount;
    }
    EXPECT_EQ(whole_roubles_up(299.99998f), 300);
}

TEST(ride_money, TheFareRuleTakesTheLargestOfTheFiguresItsModeNames) {
    struct row {
        int32_t mode, a, b, c, result;
    } const rows[] = {{1, 300, 100, 900, 300}, {1, 100, 300, 900, 300}, {2, 300, 100, 900, 900},
                      {2, 300, 100, 200, 300}, {2, 100, 300, 300, 300}, {3, 300, 100, 900, 0},
                      {0, 300, 100, 900, 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(fare_rule_max(r.mode, r.a, r.b, r.c), r.result) << r.mode << " " << r.a << " " << r.b << " " << r.c;
    }
}

TEST_F(ride_panel_screen, AClosedRideLeavesItsDataFilesAndTheShortCloseIsExact) {
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order()));
    ride().finish_ride();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    EXPECT_TRUE(tap_text(L"Завершить заказ"));
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    // This server accepts the close but never removes the order: the files are written on the result, and the
    // bill waits a while for the removal, then leaves all the same.
    ASSERT_TRUE(pump_until([&] { return listener.results(L"close-order") == 1; }));
    run();
    EXPECT_EQ(trip_files(std::filesystem::path(app_file(L"\\order_close_inf")), ".tax_data").size(), 1u);
    EXPECT_EQ(current_panel_id(), 25);
    EXPECT_EQ(manager->lock_count(), 1);
    advance(std::chrono::seconds(panel_work_bill::settle_seconds));
    ASSERT_TRUE(pump_until([&] { return manager->lock_count() == 0 && current_panel_id() != 25; }));
    EXPECT_EQ(current_panel_id(), 2);
    const auto bill = ctl().get_bill();
    const std::string expected = R"({"close-order":{"s-oid":"R-1","sum":)" +
                                 std::to_string(whole_roubles_up(bill->total_ref())) +
                                 R"(,"dtime":0,"dist":0,"ucts":0}})";
    ASSERT_EQ(received_containing(R"("close-order")").size(), 1u);
    EXPECT_NE(received_containing(R"("close-order")")[0].find(expected), std::string::npos)
        << received_containing(R"("close-order")")[0];
    const auto folder = std::filesystem::path(app_file(L"\\order_close_inf"));
    const auto tax = trip_files(folder, ".tax_data");
    const auto track = trip_files(folder, ".order_track");
    ASSERT_EQ(tax.size(), 1u);
    ASSERT_EQ(track.size(), 1u);
    std::ifstream in(tax[0]);
    std::stringstream text;
    text << in.rdbuf();
    gps::tax_data_record record;
    EXPECT_TRUE(gps::parse_tax_data(record, utf8_to_wide(text.str())));
    EXPECT_EQ(record.order_id, L"R-1");
}

TEST_F(ride_panel_screen, ARefusedCloseLeavesNoDataFilesAndStaysOnTheBill) {
    close_answer = refused;
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order()));
    ASSERT_NO_FATAL_FAILURE(finish_and_close());
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    ASSERT_TRUE(pump_until([&] { return manager->lock_count() == 0; }));
    run();
    const auto folder = std::filesystem::path(app_file(L"\\order_close_inf"));
    EXPECT_TRUE(trip_files(folder, ".tax_data").empty());
    EXPECT_TRUE(trip_files(folder, ".order_track").empty());
    EXPECT_EQ(current_panel_id(), 25);
}

TEST_F(ride_panel_screen, AMinimumSumAboveTheCorrectedTotalStopsTheClose) {
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order(R"(,"msum":300)")));
    ride().finish_ride();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    // The driver corrects the sum to 250 on the parameters screen.
    ctl().get_bill()->set_total(250.0f);
    manager->push_panel(28);
    ASSERT_TRUE(pump_until([&] { return current_panel_id() == 28; }));
    manager->pop_panel();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    clear_texts();
    EXPECT_TRUE(tap_text(L"Завершить заказ"));
    run();
    EXPECT_EQ(dialog_text(), L"Минимальная сумма для завершения заказа: 300 р.");
    EXPECT_TRUE(received_containing(R"("close-order")").empty());
    // "Ok" goes back to the bill, nothing sent.
    EXPECT_TRUE(tap_text(L"Ok"));
    run();
    EXPECT_EQ(current_panel_id(), 25);
    EXPECT_TRUE(received_containing(R"("close-order")").empty());
}

// The close sent from the discount question runs out, the driver stays on the bill; its grant comes later. The
// question had closed before the close's end: the grant neither asks again nor shows the bill again.
TEST_F(ride_panel_screen, ALateCloseFromTheDiscountQuestionAsksNothingAgain) {
    own_script = "ride_close_held.script";
    close_answer = R"({"cmd-result":{"cmd-name":"close-order","ok":1}})";
    keepalive_ms = 100;
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order(R"(,"cts":50)")));
    ASSERT_NO_FATAL_FAILURE(finish_and_close());
    EXPECT_TRUE(tap_text(L"Да"));
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    ASSERT_NO_FATAL_FAILURE(run_out_close());
    ASSERT_EQ(stack_ids(), (std::vector<int>{25, 24, 2}));
    const size_t sounds_before = sounds().size();
    const size_t results = listener.results(L"close-order");
    clear_texts();
    ctl().msg_read(99);
    ASSERT_TRUE(pump_until([&] { return listener.results(L"close-order") > results; }));
    run();
    EXPECT_EQ(sounds().size(), sounds_before) << "the bill's sound again";
    EXPECT_TRUE(find_texts(L"Клиент воспользовался скидкой: 50 р.?").empty()) << "the question again";
    EXPECT_TRUE(find_texts(L"Завершить заказ").empty()) << "the bill again";
    EXPECT_EQ(stack_ids(), (std::vector<int>{25, 24, 2}));
    EXPECT_TRUE(received_containing(R"("close-order")").size() == 1u);
}

// The close runs out with the link up, the order still listed; the driver closes again. The results come in the
// order the closes went: the first answers the first close, the second the second. The bill stays locked until
// the close in hand is over; an order the server closed leaves the bill with its ride's files written once.
struct two_closes_case {
    const char* name;
    bool first_ok;
    bool second_ok;
};

void PrintTo(const two_closes_case& c, std::ostream* os) {
    *os << c.name;
}

class ride_two_closes : public ride_panel_screen, public ::testing::WithParamInterface<two_closes_case> {};

TEST_P(ride_two_closes, EachResultAnswersItsOwnClose) {
    const two_closes_case& c = GetParam();
    own_script = "ride_two_closes.script";
    keepalive_ms = 100;
    // A server's success removes the order with it; its refusal leaves it listed.
    const auto answer = [](bool ok) { return ok ? removed_and_closed : refused; };
    more_values = {{"FIRST", answer(c.first_ok)}, {"SECOND", answer(c.second_ok)}};
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order()));
    ASSERT_NO_FATAL_FAILURE(finish_and_close());
    ASSERT_TRUE(pump_until([&] { return received_containing(R"("close-order")").size() == 1; }));
    ASSERT_NO_FATAL_FAILURE(run_out_close());
    ASSERT_EQ(current_panel_id(), 25) << "the order still listed: the bill for another close";
    EXPECT_TRUE(tap_text(L"Завершить заказ"));
    ASSERT_TRUE(pump_until([&] { return received_containing(R"("close-order")").size() == 2; }));
    run();
    EXPECT_EQ(manager->lock_count(), 1);

    const auto folder = std::filesystem::path(app_file(L"\\order_close_inf"));
    const auto result_after = [&](int message) {
        const size_t results = listener.results(L"close-order");
        ctl().msg_read(message);
        ASSERT_TRUE(pump_until([&] { return listener.results(L"close-order") > results; }));
        run();
    };
    ASSERT_NO_FATAL_FAILURE(result_after(99));
    if (c.first_ok) {
        ASSERT_TRUE(pump_until([&] { return manager->lock_count() == 0 && current_panel_id() == 2; }))
            << "the first close's success closes the order";
    } else {
        EXPECT_EQ(manager->lock_count(), 1) << "the first close's refusal does not answer the second";
        EXPECT_EQ(current_panel_id(), 25);
    }
    ASSERT_NO_FATAL_FAILURE(result_after(98));
    const bool closed = c.first_ok || c.second_ok;
    ASSERT_TRUE(pump_until([&] { return manager->lock_count() == 0; }));
    run();
    EXPECT_EQ(current_panel_id(), closed ? 2 : 25);
    EXPECT_EQ(trip_files(folder, ".tax_data").size(), closed ? 1u : 0u);
    EXPECT_EQ(trip_files(folder, ".order_track").size(), closed ? 1u : 0u);
    EXPECT_EQ(received_containing(R"("close-order")").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(closes, ride_two_closes,
                         ::testing::Values(two_closes_case{"RefusedThenOk", false, true},
                                           two_closes_case{"OkThenRefused", true, false},
                                           two_closes_case{"OkThenOk", true, true},
                                           two_closes_case{"RefusedThenRefused", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ride_panel_screen, TheDiscountQuestionIsExactAndYesSendsTheDiscount) {
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order(R"(,"cts":50)")));
    clear_texts();
    ASSERT_NO_FATAL_FAILURE(finish_and_close());
    EXPECT_EQ(dialog_text(), L"Клиент воспользовался скидкой: 50 р.?");
    EXPECT_TRUE(received_containing(R"("close-order")").empty());
    EXPECT_TRUE(tap_text(L"Да"));
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    EXPECT_NE(received_containing(R"("close-order")")[0].find(R"("ucts":1)"), std::string::npos)
        << received_containing(R"("close-order")")[0];
}

TEST_F(ride_panel_screen, TheLongCloseIsExact) {
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order(
        R"(,"dct":{"n":"Свой","cdu":20,"ctu":5,"cp":10,"pd":2,"pt":5,"p":100},"cct":{"n":"Клиент","cdu":15,"ctu":4,"cp":10,"pd":2,"pt":5,"p":90})")));
    ASSERT_NO_FATAL_FAILURE(finish_and_close());
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    const std::string line = received_containing(R"("close-order")")[0];
    // The order's own tariff prices the ride: "cd" from the bill, "ccd" from the client's rates, items without
    // a sum left out.
    const std::string expected =
        R"({"close-order":{"s-oid":"R-1","sum":100,"dtime":0,"dist":0,"ucts":0,)"
        R"("cd":{"trip-details":[{"code":"prepay","sum":100.0},{"code":"item-cost-precision","units":0.5},)"
        R"({"code":"total-cost-precision","units":10.0}],"total-cost":100.0,"discount":0.0},)"
        R"("ccd":{"trip-details":[{"code":"prepay","sum":90.0},{"code":"item-cost-precision","units":0.5},)"
        R"({"code":"total-cost-precision","units":10.0}],"total-cost":90.0,"discount":0.0}}})";
    EXPECT_NE(line.find(expected), std::string::npos) << line;
}

// The bill's money against the close's "sum": a ride of 20 s, priced by the order's own rates ("dct": its base
// price "p" and 20 s at "ctu" a minute) or, without them, by the tariff T-15 (99.5, its included minutes not
// used up), under a minimum sum "msum", a currency step and the own rates' step "cp". The meter's line is the
// sum of the parts rounded up to the currency step; "Итого" is the total to the kopeck, never below that line
// or the minimum; the close sends it in whole roubles rounded up, never below either.
struct money_case {
    const char* name;
    std::string rates; // members of the order's "dct"; empty: none
    std::string msum;  // empty: none
    std::string step;  // the currency's precision
    bool trial_tariff; // T-15 as the trial's server has it, without "min-sum-prio"; else "min-sum-prio" 2
    std::wstring meter;
    std::wstring total;
    int sum;
};

void PrintTo(const money_case& c, std::ostream* out) {
    *out << c.name;
}

class bill_money_screen : public ride_panel_screen, public testing::WithParamInterface<money_case> {
protected:
    // The texts drawn on a caption's row besides the caption, from left to right, joined.
    static std::wstring row_value(const std::vector<drawn_text>& texts, const std::wstring& caption) {
        const auto label =
            std::find_if(texts.begin(), texts.end(), [&](const drawn_text& t) { return t.text == caption; });
        if (label == texts.end()) {
            ADD_FAILURE() << "no caption " << wide_to_utf8(caption);
            return L"";
        }
        std::vector<drawn_text> row;
        for (const drawn_text& t : texts) {
            const int middle = t.r.y + t.r.h / 2;
            if (t.text != caption && !t.text.empty() && middle >= label->r.y && middle <= label->r.y + label->r.h) {
                row.push_back(t);
            }
        }
        std::sort(row.begin(), row.end(), [](const drawn_text& a, const drawn_text& b) { return a.r.x < b.r.x; });
        std::wstring joined;
        for (const drawn_text& t : row) {
            joined += t.text;
        }
        return joined;
    }
};

TEST_P(bill_money_screen, TheLinesTheTotalAndTheSentSumAgree) {
    const money_case& c = GetParam();
    const std::string tariff =
        c.trial_tariff ? R"({"ref-tariff":{"s-id":"T-15","t":1,"s":0,"n":"Городской","pp":99.5,"pp-dist":1,)"
                         R"("pp-time":2,"btax-dist":15.5,"btax-time":4,"speed-limit":20,"max-pay-sum-lsl":300}})"
                       : "";
    const std::string order_extra = (c.rates.empty() ? "" : R"(,"dct":{"n":"Свой",)" + c.rates + "}") +
                                    (c.msum.empty() ? "" : R"(,"msum":)" + c.msum);
    ASSERT_NO_FATAL_FAILURE(
        open_ride(R"({"currency":{"precision":)" + c.step + "}}" + tariff + ride_order(order_extra)));
    advance(std::chrono::seconds(20));
    refresh_gps(fix_at(0.0, 0.0));
    ride().finish_ride();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    const auto texts = screen_texts();
    EXPECT_EQ(row_value(texts, L"По таксометру"), c.meter);
    EXPECT_EQ(row_value(texts, L"Итого"), c.total);
    EXPECT_TRUE(tap_text(L"Завершить заказ"));
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    const std::string line = received_containing(R"("close-order")")[0];
    EXPECT_NE(line.find(R"("sum":)" + std::to_string(c.sum) + ","), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    bill, bill_money_screen,
    testing::Values(
        // The trial's free ride: the minimum fare alone, its half rouble paid.
        money_case{"TrialFreeRide", "", "", "0.5", true, L"99.5", L"99.5", 100},
        money_case{"TariffMinimumFare", "", "", "0.5", false, L"99.5", L"99.5", 100},
        // 99.3 and 31.1, each rounded up to the step: 99.5 + 31.5, where the meter's 130.4 rounded as one figure
        // is 130.5.
        money_case{"PartsRoundedOneByOne", R"("p":99.3,"ctu":93.3)", "", "0.5", true, L"131.0", L"131.0", 131},
        money_case{"WholeRoubleStep", R"("p":99.3,"ctu":93.3)", "", "1", true, L"132.0", L"132.0", 132},
        money_case{"KopeckStep", R"("p":99.3,"ctu":93.3)", "", "0.01", true, L"130.4", L"130.4", 131},
        money_case{"OwnTotalStep", R"("p":99.3,"ctu":93.3,"cp":10)", "", "0.5", true, L"131.0", L"140.0", 140},
        // The minimum sum and the tariff's 99.5 above the meter ("min-sum-prio" 2), to the kopeck.
        money_case{"MinimumAboveTheMeter", R"("p":95)", "99.5", "0.5", false, L"95.0", L"99.5", 100},
        money_case{"MinimumBelowTheMeter", R"("p":120.2)", "50", "0.5", false, L"120.5", L"120.5", 121}),
    [](const testing::TestParamInfo<money_case>& info) { return std::string(info.param.name); });

// "Итого" to the kopeck, as the meter's line writes it: tens of kopecks as one digit, others as two; a float
// just under a kopeck is that kopeck. The parameters' sum row holds it as the close sends it.
TEST_F(bill_money_screen, TheTotalIsDrawnToTheKopeckAndEditedAsSent) {
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order()));
    ride().finish_ride();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    struct row {
        float total;
        std::wstring shown;
        std::wstring edited;
    } const rows[] = {{150.0f, L"150.0", L"150"}, {140.5f, L"140.5", L"141"}, {130.05f, L"130.05", L"131"},
                      {130.4f, L"130.4", L"131"}, {99.99f, L"99.99", L"100"}, {299.99998f, L"300.0", L"300"}};
    for (const row& r : rows) {
        ctl().get_bill()->set_total(r.total);
        manager->push_panel(panel_close_order_param::id);
        ASSERT_TRUE(pump_until([&] { return current_panel_id() == panel_close_order_param::id; }));
        const auto& params = static_cast<panel_close_order_param&>(*manager->panel_for(panel_close_order_param::id));
        EXPECT_EQ(params.row(panel_close_order_param::sum_row)->value_text(), r.edited) << r.total;
        manager->pop_panel();
        run();
        ASSERT_EQ(current_panel_id(), 25);
        EXPECT_EQ(row_value(screen_texts(), L"Итого"), r.shown) << r.total;
    }
}

// After a close that removed the order, where the driver lands: by the session's parking area and its type.
struct after_close_case {
    const char* name;
    std::string session;
    int top;
};

class after_close_screen : public ride_panel_screen, public testing::WithParamInterface<after_close_case> {};

TEST_P(after_close_screen, TheParkingAreaChoosesTheNextScreen) {
    close_answer = removed_and_closed;
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order(), GetParam().session));
    ASSERT_NO_FATAL_FAILURE(finish_and_close());
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    ASSERT_TRUE(pump_until([&] { return manager->lock_count() == 0 && current_panel_id() != 25; }));
    run();
    EXPECT_EQ(current_panel_id(), GetParam().top);
    const auto folder = std::filesystem::path(app_file(L"\\order_close_inf"));
    EXPECT_EQ(trip_files(folder, ".tax_data").size(), 1u);
    EXPECT_EQ(trip_files(folder, ".order_track").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(bill, after_close_screen,
                         testing::Values(after_close_case{"NoParkingArea", "", 2},
                                         after_close_case{"AreaZero", R"(,"area-id":0)", 9},
                                         after_close_case{"ParkingAreaOfType2", R"(,"area-id":12)", 10},
                                         after_close_case{"UnknownArea", R"(,"area-id":99)", 2}),
                         [](const testing::TestParamInfo<after_close_case>& info) {
                             return std::string(info.param.name);
                         });

// The dispatcher removes the order while its bill is shown and no close was sent: where the driver lands, by the
// session's parking area and its type, is not where a close leads (no area, or an area of a type other than 1
// and 2, opens the area list).
struct removed_case {
    const char* name;
    std::string session;
    std::vector<int> stack;
};

void PrintTo(const removed_case& c, std::ostream* out) {
    *out << c.name;
}

class removed_screen : public ride_panel_screen, public testing::WithParamInterface<removed_case> {};

TEST_P(removed_screen, TheParkingAreaChoosesTheNextScreen) {
    own_script = "bill_removed.script";
    const std::string areas = R"({"ref-area":{"id":13,"n":"Вокзал","t":1}}{"ref-area":{"id":15,"n":"Пригород","t":4}})"
                              R"({"ref-area":{"id":16,"n":"Аэропорт","t":3}})";
    ASSERT_NO_FATAL_FAILURE(open_ride(areas + ride_order(), GetParam().session));
    ride().finish_ride();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    // The cue: the server removes the order.
    ctl().set_option_1022(true);
    ASSERT_TRUE(pump_until([&] { return ctl().get_current_order() == nullptr && current_panel_id() != 25; }))
        << dispatch_server->transcript();
    run();
    EXPECT_EQ(stack_ids(), GetParam().stack);
    EXPECT_EQ(manager->lock_count(), 0);
    EXPECT_TRUE(received_containing(R"("close-order")").empty());
}

INSTANTIATE_TEST_SUITE_P(bill, removed_screen,
                         testing::Values(removed_case{"NoParkingArea", "", {9, 2}},
                                         removed_case{"AreaZero", R"(,"area-id":0)", {9, 2}},
                                         removed_case{"AreaOfType2", R"(,"area-id":12)", {10, 2}},
                                         removed_case{"AreaOfType3", R"(,"area-id":16)", {9, 2}},
                                         removed_case{"AreaOfType4", R"(,"area-id":15)", {9, 2}},
                                         removed_case{"AreaOfType1", R"(,"area-id":13)", {2}},
                                         removed_case{"UnknownArea", R"(,"area-id":99)", {2}}),
                         [](const testing::TestParamInfo<removed_case>& info) { return std::string(info.param.name); });

TEST_F(ride_panel_screen, BillPicture) {
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order()));
    ride().finish_ride();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    EXPECT_EQ(golden("bill"), "");
}

TEST_F(ride_panel_screen, BillOnTheLandscapeScreen) {
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order(), "", platform::screen_size{800, 480, 192}));
    ride().finish_ride();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    EXPECT_NE(dynamic_cast<panel_work_bill_hor*>(manager->current_panel()), nullptr);
    EXPECT_EQ(golden("bill_landscape"), "");
    // The buttons of the right column act as the portrait ones.
    EXPECT_TRUE(tap_text(L"Назад"));
    EXPECT_EQ(current_panel_id(), 24);
}

// Whatever the server sends between "close-order" and its answer, the close ends once: the files written on a
// success and none on a refusal, the lock released, and one way out after it.
struct between_case {
    const char* name;
    std::string between;
    std::string answer;
    bool written;
    int top;
};

void PrintTo(const between_case& c, std::ostream* out) {
    *out << c.name;
}

class close_between_screen : public ride_panel_screen, public testing::WithParamInterface<between_case> {};

TEST_P(close_between_screen, TheCloseEndsOnce) {
    between = GetParam().between;
    close_answer = GetParam().answer;
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order(), R"(,"area-id":12)"));
    ASSERT_NO_FATAL_FAILURE(finish_and_close());
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    ASSERT_TRUE(pump_until([&] { return manager->lock_count() == 0; }));
    run();
    // A message that came meanwhile lies over the bill; the way out comes once it is read. (With the answer to
    // "msg-read" split, its result comes before the message's removal and the message shows once more.)
    for (int shown = 0; shown < 3 && current_panel_id() == manager_2::dialog_id; ++shown) {
        EXPECT_TRUE(tap_text(L"Ok"));
        ASSERT_TRUE(pump_until([&] { return manager->lock_count() == 0; }));
        run();
    }
    // A removal pushed before the answer may reach the store after it (the listener's turn comes later).
    EXPECT_TRUE(pump_until([&] { return current_panel_id() == GetParam().top; }, std::chrono::seconds(5)));
    run();
    EXPECT_EQ(current_panel_id(), GetParam().top);
    const auto ids = stack_ids();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), GetParam().top), 1);
    const auto folder = std::filesystem::path(app_file(L"\\order_close_inf"));
    EXPECT_EQ(trip_files(folder, ".tax_data").size(), GetParam().written ? 1u : 0u);
    EXPECT_EQ(trip_files(folder, ".order_track").size(), GetParam().written ? 1u : 0u);
    EXPECT_EQ(received_containing(R"("close-order")").size(), 1u);
}

const std::string removed = R"({"odel":{"l-type":4,"s-ids":["R-1"]}})";
const std::string area_cleared = R"({"session-param":{"area-id":0}})";
const std::string closed_ok = R"({"cmd-result":{"cmd-name":"close-order","ok":1}})";

INSTANTIATE_TEST_SUITE_P(
    close_split, close_between_screen,
    testing::Values(
        // The removal in a packet of its own before the result.
        between_case{"RemovalFirst", removed, closed_ok, true, 10},
        // The result before the removal and the session's change (in one packet here; the split runs send them
        // in two, either way round).
        between_case{"ResultBeforeRemoval", R"({"nda":{"id":12,"c":1}})", closed_ok + removed + area_cleared, true, 9},
        // A message shown over the bill before the answer.
        between_case{"MessageOverTheBill", R"({"msg":{"id":5,"txt":"Ждёт"}})", removed + closed_ok + area_cleared, true,
                     9},
        // The order removed, then the close refused: nothing written, and the bill of a gone order leaves.
        between_case{"RemovedThenRefused", removed, refused, false, 10},
        // Refused with the order still listed: the bill stays for another try.
        between_case{"Refused", R"({"nda":{"id":12,"c":1}})", refused, false, 25}),
    [](const testing::TestParamInfo<between_case>& info) { return std::string(info.param.name); });

// Figures no box and no command can carry: a total beyond the 32-bit kopecks, a taximeter sum that is not a
// number, an endless distance and the largest discount a record may carry (a larger one refuses the order where
// it is read; the close's own hold of a discount beyond 32 bits is in the table below). The bill draws each as a
// figure and the close carries numbers only.
TEST_F(ride_panel_screen, AbsurdFiguresNeverReachTheScreenOrTheWireAsNonNumbers) {
    ASSERT_NO_FATAL_FAILURE(open_ride(ride_order(R"(,"cts":9e8)")));
    ride().finish_ride();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    auto bill = ctl().get_bill();
    bill->set_total(30000000.0f);
    bill->set_taximeter_cost(std::numeric_limits<float>::quiet_NaN());
    bill->set_distance(std::numeric_limits<float>::infinity());
    manager->push_panel(28);
    ASSERT_TRUE(pump_until([&] { return current_panel_id() == 28; }));
    manager->pop_panel();
    run();
    ASSERT_EQ(current_panel_id(), 25);
    bool absurd = false;
    for (const auto& t : screen_texts()) {
        absurd = absurd || t.text.find(L"nan") != std::wstring::npos || t.text.find(L"inf") != std::wstring::npos;
    }
    EXPECT_FALSE(absurd);
    EXPECT_FALSE(find_texts(L"30000000").empty());
    EXPECT_FALSE(find_texts(L".0").empty());
    EXPECT_TRUE(tap_text(L"Завершить заказ"));
    EXPECT_EQ(dialog_text(), L"Клиент воспользовался скидкой: 900000000 р.?");
    EXPECT_TRUE(tap_text(L"Да"));
    ASSERT_TRUE(pump_until([&] { return !received_containing(R"("close-order")").empty(); }));
    const std::string line = received_containing(R"("close-order")")[0];
    EXPECT_NE(line.find(R"({"close-order":{"s-oid":"R-1","sum":30000000,"dtime":0,"dist":0,"ucts":1}})"),
              std::string::npos)
        << line;
    EXPECT_EQ(line.find("null"), std::string::npos) << line;
}

// The close's request, built below the screens, for bills whose figures a command cannot carry.
TEST(close_request, EveryFigureIsANumberInItsRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct row {
        const char* name;
        float total, distance, part, precision;
        std::string sum, dist;
    } const rows[] = {
        {"ordinary", 350.0f, 1200.0f, 10.0f, 0.5f, "350", "1200"},
        {"endless", inf, inf, inf, inf, "0", "0"},
        {"not a number", nan, nan, nan, nan, "0", "0"},
        {"beyond 32 bits", 3e10f, -3e10f, 1e30f, 0.5f, "2147483647", "-2147483648"},
    };
    auto order = std::make_shared<zel_api::command::order>();
    order->s_id = L"R-1";
    for (const auto& r : rows) {
        for (const bool own_tariff : {false, true}) {
            zel_api::command::order o = *order;
            if (own_tariff) {
                o.dct.emplace();
                o.cct.emplace();
                o.cts = r.part;
            }
            zel_api::bill_record bill(L"R-1");
            bill.set_total(r.total);
            bill.set_distance(r.distance);
            bill.set_distance_cost(r.part);
            bill.set_time_cost(r.part);
            bill.set_base_price(r.part);
            bill.set_taximeter_cost(r.part);
            const std::string text =
                wide_to_utf8(controller_::order_close::build_request(bill, o, r.precision, 1)->to_json());
            SCOPED_TRACE(std::string(r.name) + (own_tariff ? ", long form" : ", short form") + ": " + text);
            EXPECT_EQ(text.find("null"), std::string::npos);
            EXPECT_NE(text.find(R"("sum":)" + r.sum + ","), std::string::npos);
            EXPECT_NE(text.find(R"("dist":)" + r.dist + ","), std::string::npos);
            EXPECT_EQ(text.find("nan"), std::string::npos);
            EXPECT_EQ(text.find("inf"), std::string::npos);
        }
    }
}

} // namespace
} // namespace zel::form::test
