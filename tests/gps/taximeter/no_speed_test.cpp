// A receiver that reports no speed (GGA alone, or an RMC with its speed empty): the same drive priced as with
// the speed reported, the running sum moving with every fix, one log line for the ride, and the bill's
// taximeter pricing the ride alike from its dump.
#include "tests/gps/taximeter/taximeter_fixture.h"
#include "tests/support/log_capture.h"

#include <numbers>

namespace zel::gps::testing {
namespace {

// 6.5 km at 40 to 90 km/h, a fix a second, each reporting the speed the car drove the second before it.
ride drive_at_40_to_90_kmh() {
    ride rows;
    double north = 0.0;
    for (int64_t t = 1; t <= 360; ++t) {
        const double kmh = 65.0 + 25.0 * std::sin(static_cast<double>(t) * 2.0 * std::numbers::pi / 120.0);
        north += kmh / 3.6;
        rows.push_back(fix_at(t, north, static_cast<float>(kmh)));
    }
    return rows;
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(taximeter_test, a_receiver_without_speed_is_priced_as_the_same_drive_with_its_speed) {
    const ride reported = drive_at_40_to_90_kmh();
    const ride unreported = without_speed(reported);
    struct tariff_case {
        const char* name;
        tariff_recipe tariff;
    };
    const tariff_case tariffs[] = {
        {"the trial's", trial_tariff},
        {"a km and a minute, no inclusion", {.per_km = 10, .per_minute = 60}},
        {"a km and a minute, the limit 80 km/h", {.per_km = 10, .per_minute = 60, .speed_limit = 80}},
    };
    for (const tariff_case& c : tariffs) {
        SCOPED_TRACE(c.name);
        taximeter with_speed;
        start(with_speed, c.tariff, L"A1");
        play(with_speed, reported);

        zel::test::log_capture log;
        taximeter without;
        start(without, c.tariff, L"A2");
        // Every fix joins the ride as it comes: nothing is held back, so the distance grows with each one.
        double before = -1.0;
        for (const event& row : unreported) {
            play(without, {row});
            ASSERT_GT(without.distance(), before) << "at second " << row.at_s;
            before = without.distance();
        }
        EXPECT_DOUBLE_EQ(without.distance(), with_speed.distance());
        EXPECT_NEAR(without.cost_total(), with_speed.cost_total(), with_speed.cost_total() * 0.01);
        EXPECT_NEAR(without.cost_distance(), with_speed.cost_distance(), with_speed.cost_distance() * 0.01 + 0.01);
        EXPECT_EQ(count_of(log.text(), "reports no speed"), 1u) << log.text();
        EXPECT_EQ(count_of(log.text(), "receiver settled"), 0u) << log.text();
        EXPECT_EQ(count_of(log.text(), "receiver jumped"), 0u) << log.text();
    }
}

// A jump from a receiver without speed is judged by a car's reach alone; the bill's taximeter prices the ride
// from the dump as it was priced live.
TEST_F(taximeter_test, a_ride_without_speed_drops_its_jumps_and_is_priced_alike_from_its_dump) {
    taximeter meter;
    start(meter, trial_tariff);
    play(meter, without_speed(steady(1, 30, 0, 10, 36) + fix_off(31, 300, 5000, 0) + steady(32, 120, 310, 10, 36) +
                              steady(121, 150, 1200, 0, 0)));
    EXPECT_NEAR(meter.distance(), 1200.0, 1e-6);
    // A standing fix six seconds on: the dump written before it holds every kept point.
    play(meter, without_speed(steady(156, 156, 1200, 0, 0)));
    taximeter bill;
    start(bill, trial_tariff);
    set_time(156);
    bill.recompute();
    EXPECT_EQ(bill.points().size(), meter.points().size());
    EXPECT_DOUBLE_EQ(bill.distance(), meter.distance());
    EXPECT_FLOAT_EQ(bill.cost_distance(), meter.cost_distance());
    // Every stretch at 36 km/h, above the limit: charged by distance, in full, from the stretch that used the
    // included kilometre up.
    EXPECT_NEAR(meter.cost_distance(), 0.21 * 15.5, 0.01);
}

} // namespace
} // namespace zel::gps::testing
