// A receiver that reports no speed (GGA alone, or an RMC with its speed empty): the same drive priced as with
// the speed reported, the running sum moving with every fix, one log line for the ride, and the bill's
// taximeter pricing the ride alike from its dump. Then a table of rides (stands with a scattering receiver, a
// declared waiting, a spike, a jump after a stand, the trial's first ride, lights with a car's braking and driving
// off), each priced from a receiver without speed (or one whose RMC, with the speed, comes every fifth second alone)
// and from the same receiver with its speed reported every second.
#include "tests/gps/taximeter/route_ride.h"
#include "tests/gps/taximeter/taximeter_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/gps_receiver/route_receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <random>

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

using zel::test::count_of;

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
        // Every fix joins the ride as it comes: nothing is held back, so the distance grows with each one once
        // the positions tell the speed (the second fix's is its stretch alone, which a stand told later may take
        // back), and never falls.
        double before = -1.0;
        for (const event& row : unreported) {
            play(without, {row});
            if (row.at_s > 2) {
                ASSERT_GT(without.distance(), before) << "at second " << row.at_s;
            }
            ASSERT_GE(without.distance(), before) << "at second " << row.at_s;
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

// ---- The same ride with and without the speed reported ----

// A standing receiver's fixes from from_s to to_s, each scattered min_m to max_m from where the car stands, in
// any direction, reporting the speed 0 a standing receiver reports; the same seed scatters them alike.
ride scattered_stand(int64_t from_s, int64_t to_s, double north_m, double min_m, double max_m, uint32_t seed) {
    std::mt19937 random(seed);
    auto unit = [&random] { return static_cast<double>(random()) / 4294967296.0; };
    ride rows;
    for (int64_t t = from_s; t <= to_s; ++t) {
        const double radius = min_m + (max_m - min_m) * unit();
        const double angle = 2.0 * std::numbers::pi * unit();
        event row = fix_at(t, north_m + radius * std::cos(angle), 0);
        row.east_m = radius * std::sin(angle);
        if (row.east_m == 0.0) {
            row.east_m = 1e-6; // the fixture reads 0 as on the road
        }
        rows.push_back(row);
    }
    return rows;
}

// 1.5 km at 36 km/h, five minutes standing with the receiver scattering min_m to max_m, 200 m at 36 km/h; the
// waiting declared ten seconds into the stand when declared.
ride stand_between_drives(double min_m, double max_m, bool waiting) {
    ride rows = steady(1, 151, 0, 10, 36);
    if (waiting) {
        rows = rows + scattered_stand(152, 160, 1500, min_m, max_m, 7) + action(event::begin_downtime, 161) +
               scattered_stand(161, 451, 1500, min_m, max_m, 8);
    } else {
        rows = rows + scattered_stand(152, 451, 1500, min_m, max_m, 7);
    }
    return rows + steady(452, 471, 1510, 10, 36);
}

// 1.5 km at 40 km/h, braking to a stop in two seconds (a fix at 20 km/h, then one at 0 where the car stops),
// 200 s standing with the receiver scattering 3 to 6 m, 200 m at 36 km/h; the waiting declared declared_s
// seconds after the car stopped.
ride braking_to_a_stand(int64_t declared_s) {
    constexpr double cruise_m = 40.0 / 3.6;
    const double stop_m = 150.0 * cruise_m + cruise_m * 0.75;
    ride rows =
        steady(1, 150, cruise_m, cruise_m, 40) + fix_at(151, stop_m - cruise_m * 0.25, 20) + fix_at(152, stop_m, 0);
    if (declared_s == 0) {
        return rows + action(event::begin_downtime, 152) + scattered_stand(153, 352, stop_m, 3, 6, 11) +
               steady(353, 372, stop_m + 10, 10, 36);
    }
    return rows + scattered_stand(153, 152 + declared_s, stop_m, 3, 6, 11) +
           action(event::begin_downtime, 152 + declared_s) + scattered_stand(153 + declared_s, 352, stop_m, 3, 6, 12) +
           steady(353, 372, stop_m + 10, 10, 36);
}

// The ride's first 200 s standing with the receiver scattering min_m to max_m, the waiting declared as the ride
// starts, then 200 m at 36 km/h.
ride waiting_from_the_start(double min_m, double max_m) {
    return ride{action(event::begin_downtime, 0)} + scattered_stand(1, 200, 0, min_m, max_m, 13) +
           steady(201, 220, 10, 10, 36);
}

// The trial's first ride: the receiver of the local trial on tools/gps_receiver/city.route from its start (the
// stand at the pick-up, two lights), up to the third light; each fix reports the speed from the point before
// it, as the route receiver sends it. The waiting is declared five seconds into the stand at the pick-up, or as
// the ride starts when the receiver scatters (by min_m to max_m wherever the car stands).
ride trial_first_ride(bool waiting, double min_m = 0, double max_m = 0) {
    ride rows;
    for (event row : route_ride(city_route(), 3)) {
        const size_t i = static_cast<size_t>(row.at_s - 1);
        if (row.speed == 0.0f && max_m > 0) {
            const event spot = scattered_stand(row.at_s, row.at_s, 0, min_m, max_m, 100 + static_cast<uint32_t>(i))[0];
            row.north_m += spot.north_m;
            row.east_m += spot.east_m;
        }
        if (waiting && i == 0 && max_m > 0) {
            rows.push_back(action(event::begin_downtime, 0));
        }
        rows.push_back(row);
        if (waiting && i == 4 && max_m == 0) {
            rows.push_back(action(event::begin_downtime, row.at_s));
        }
    }
    return rows;
}

// A car driven leg by leg (each leg its seconds and its acceleration, m/s^2) from the route's 0 at start_m_s: a fix a
// second, each reporting the car's speed at that moment; while the car stands, standing(fix) is what its receiver
// sends instead.
struct leg {
    double seconds;
    double acceleration;
};
ride driven(const std::vector<leg>& legs, double start_m_s, const std::function<event(const event& fix)>& standing) {
    ride rows;
    double north = 0.0, speed = start_m_s, at = 0.0;
    int64_t t = 1;
    for (const leg& l : legs) {
        const double end = at + l.seconds;
        for (; static_cast<double>(t) <= end; ++t) {
            const double dt = static_cast<double>(t) - at;
            north += speed * dt + l.acceleration * dt * dt / 2.0;
            speed += l.acceleration * dt;
            at = static_cast<double>(t);
            const event fix = fix_at(t, north, static_cast<float>(std::max(speed, 0.0) * 3.6));
            rows.push_back(speed < 1e-9 ? standing(fix) : fix);
        }
        const double dt = end - at;
        north += speed * dt + l.acceleration * dt * dt / 2.0;
        speed = std::max(speed + l.acceleration * dt, 0.0);
        at = end;
    }
    return rows;
}

// Four lights of 40 s on a drive at cruise_kmh, the car braking at 2.5 m/s^2 and driving off at 2 m/s^2 as a real
// car does; while the car stands each fix lies up to scatter_m from where it stands (seeded, alike for either
// receiver).
ride four_lights(double cruise_kmh = 60.0, double scatter_m = 0.0) {
    const double cruise = cruise_kmh / 3.6;
    std::vector<leg> legs{{30, 0}};
    for (int light = 0; light < 4; ++light) {
        legs.insert(legs.end(), {{cruise / 2.5, -2.5}, {40, 0}, {cruise / 2.0, 2.0}, {30, 0}});
    }
    return driven(legs, cruise, [scatter_m](const event& fix) {
        if (scatter_m <= 0.0) {
            return fix;
        }
        const event spot =
            scattered_stand(fix.at_s, fix.at_s, fix.north_m, 0.0, scatter_m, 200 + static_cast<uint32_t>(fix.at_s))[0];
        event scattered = fix;
        scattered.north_m = spot.north_m;
        scattered.east_m = spot.east_m;
        return scattered;
    });
}

// Two minutes standing with the receiver scattering min_m to max_m, then a drive-off as a car's, at 1.25 m/s^2 for
// eight seconds, then on at 36 km/h for half a minute.
ride driving_off_a_scattered_stand(double min_m, double max_m, uint32_t seed) {
    const ride stand = scattered_stand(1, 120, 0, min_m, max_m, seed);
    return driven({{120, 0}, {8, 1.25}, {32, 0}}, 0.0,
                  [&stand](const event& fix) { return stand[static_cast<size_t>(fix.at_s - 1)]; });
}

// 2.5 km east at 60 km/h along the base latitude's circle, across the 180th meridian halfway.
ride across_the_180th_meridian() {
    const double to_180_m = longitude_metres(180.0 - base_longitude) - 1250.0;
    ride rows;
    for (int64_t t = 1; t <= 150; ++t) {
        rows.push_back(fix_off(t, 0, to_180_m + 60.0 / 3.6 * static_cast<double>(t), 60));
    }
    return rows;
}

// The ride from a receiver that sends a reading every 3 to 5 s, read every second: each row between its readings
// repeats the last reading (its position and speed).
ride read_every_3_to_5_s(const ride& rows) {
    constexpr int64_t gaps_s[] = {3, 4, 5, 4};
    ride out;
    const event* reading = nullptr;
    int64_t next_s = 0;
    size_t gap = 0;
    for (const event& row : rows) {
        if (row.kind != event::fix || reading == nullptr || row.at_s >= next_s) {
            if (row.kind == event::fix) {
                reading = &row;
                next_s = row.at_s + gaps_s[gap++ % std::size(gaps_s)];
            }
            out.push_back(row);
            continue;
        }
        event repeat = *reading;
        repeat.at_s = row.at_s;
        repeat.repeated = true;
        out.push_back(repeat);
    }
    return out;
}

// A ride without speed but its actions: the rows whose speed is reported lose it.
ride fixes_without_speed(ride rows) {
    for (event& row : rows) {
        if (row.kind == event::fix) {
            row.speed = 0.0f;
            row.speed_reported = false;
        }
    }
    return rows;
}

// The ride from a receiver that sends GGA every second and RMC, with the speed, every fifth: the rows of the other
// seconds lose their speed.
ride rmc_every_5_s(ride rows) {
    for (event& row : rows) {
        if (row.kind == event::fix && row.at_s % 5 != 0) {
            row.speed = 0.0f;
            row.speed_reported = false;
        }
    }
    return rows;
}

struct same_ride_case {
    const char* name;
    // Made when the test runs: the trial's ride reads its route from the source tree, which listing the tests
    // does not know.
    std::function<ride()> rows;
    // How close the figures must be to the reported receiver's: the total within 1 % or a rouble, the waiting
    // within a few seconds; the distance within 1 % on clean positions, within 2 % where the receiver scatters
    // (the scatter's hops in the first seconds of a stand, before the positions show that the car stands, are
    // thinned otherwise than a reported 0 thins them); within 2 % too where the readings repeat (the reported
    // receiver's new reading after a repeat covers seconds of the drive in one, and is now and then held back as
    // a jump).
    enum { same, scattering, repeating } match = same;
    // How the receiver under test sends the ride: without any speed, or with it now and then.
    ride (*receiver)(ride) = fixes_without_speed;
    // The ride begins in a scattered stand at the route's 0: the receiver with its speed moves its first place up to
    // where its speeds drove off from; the one without moves it only by a speed its positions told since that place,
    // which a car at 36 km/h from its first second does not leave it time to tell, and measures the drive-off from its
    // first fix, so the distances may differ by that fix's scatter too.
    bool begins_scattered = false;
};

std::vector<same_ride_case> same_ride_cases() {
    return {
        {"stand_scattering_3_to_10_m", [] { return stand_between_drives(3, 10, false); }, same_ride_case::scattering},
        {"stand_scattering_3_to_10_m_waiting", [] { return stand_between_drives(3, 10, true); },
         same_ride_case::scattering},
        {"stand_scattering_20_to_50_m", [] { return stand_between_drives(20, 50, false); }, same_ride_case::scattering},
        {"spike_120_m_at_36_kmh",
         [] { return steady(1, 29, 0, 10, 36) + fix_off(30, 290, 120, 36) + steady(31, 60, 300, 10, 36); }},
        {"drive_at_40_to_90_kmh", drive_at_40_to_90_kmh},
        {"fix_5_km_off_after_a_minute_standing",
         [] {
             return steady(1, 30, 0, 10, 36) + steady(31, 90, 290, 0, 0) + fix_off(91, 290, 5000, 18000) +
                    steady(92, 171, 300, 10, 36);
         }},
        {"trial_first_ride", [] { return trial_first_ride(false); }},
        {"trial_first_ride_waiting", [] { return trial_first_ride(true); }},
        {"braking_to_a_stand_waiting_declared_at_the_stop", [] { return braking_to_a_stand(0); },
         same_ride_case::scattering},
        {"braking_to_a_stand_waiting_declared_a_second_after", [] { return braking_to_a_stand(1); },
         same_ride_case::scattering},
        {"stand_scattering_3_to_10_m_waiting_from_the_start", [] { return waiting_from_the_start(3, 10); },
         same_ride_case::scattering, fixes_without_speed, true},
        {"stand_scattering_20_to_50_m_waiting_from_the_start", [] { return waiting_from_the_start(20, 50); },
         same_ride_case::scattering, fixes_without_speed, true},
        {"trial_first_ride_scattering_3_to_10_m_waiting", [] { return trial_first_ride(true, 3, 10); },
         same_ride_case::scattering},
        {"trial_first_ride_scattering_20_to_50_m_waiting", [] { return trial_first_ride(true, 20, 50); },
         same_ride_case::scattering},
        // The ride's first place is the stand's first fix, 43 m off: without speed, the drive-off was measured from
        // there (401 m against 361).
        {"stand_scattering_20_to_50_m_driving_off_as_a_car_does",
         [] { return driving_off_a_scattered_stand(20, 50, 13); }, same_ride_case::scattering},
        {"across_the_180th_meridian", across_the_180th_meridian},
        {"drive_at_40_to_90_kmh_read_every_3_to_5_s", [] { return read_every_3_to_5_s(drive_at_40_to_90_kmh()); },
         same_ride_case::repeating},
        {"four_lights_braking_and_driving_off_as_a_car_does", [] { return four_lights(); }},
        {"four_lights_at_40_kmh_the_stands_scattering_1_m", [] { return four_lights(40.0, 1.0); }},
        {"trial_first_ride_waiting_rmc_every_5_s", [] { return trial_first_ride(true); }, same_ride_case::same,
         rmc_every_5_s},
        {"trial_first_ride_rmc_every_5_s", [] { return trial_first_ride(false); }, same_ride_case::same, rmc_every_5_s},
        {"four_lights_at_40_kmh_the_stands_scattering_1_m_rmc_every_5_s", [] { return four_lights(40.0, 1.0); },
         same_ride_case::same, rmc_every_5_s},
    };
}

class same_ride_test : public taximeter_test, public ::testing::WithParamInterface<same_ride_case> {
protected:
    struct figures {
        double total;
        double distance;
        uint64_t charged_distance;
        uint64_t downtime_s;
        bool in_downtime;
        float time_cost;
    };
    // The ride's figures; its running sum, read after every row, never falls (a speed told late must not take
    // back what the sum showed).
    figures price(const ride& rows, const wchar_t* order_id) {
        taximeter meter;
        start(meter, trial_tariff, order_id);
        play_watching_the_sum(meter, rows);
        set_time(rows.back().at_s);
        const figures out{meter.recompute(),        meter.distance(),    meter.charged_distance(),
                          meter.downtime_seconds(), meter.in_downtime(), meter.cost_time()};
        meter.stop();
        return out;
    }
};

TEST_P(same_ride_test, a_receiver_without_speed_gives_the_figures_of_the_one_with_its_speed) {
    const same_ride_case& c = GetParam();
    const ride rows = c.rows();
    const figures reported = price(rows, L"A1");
    zel::test::log_capture log;
    const figures without = price(c.receiver(rows), L"A2");
    // A receiver that keeps jumping and coming back is told of at most once a minute.
    EXPECT_LE(count_of(log.text(), "receiver jumped"), 1u + static_cast<size_t>(rows.back().at_s / 60)) << log.text();
    auto text = [](const figures& f) {
        return std::to_string(f.total) + " (time cost " + std::to_string(f.time_cost) + ") for " +
               std::to_string(f.distance) + " m (" + std::to_string(f.charged_distance) + " m charged), waiting " +
               std::to_string(f.downtime_s) + " s";
    };
    const std::string both = "under test: " + text(without) + "; reported every second: " + text(reported);
    const double total_allowed = std::max(1.0, reported.total * 0.01);
    EXPECT_NEAR(without.total, reported.total, total_allowed) << both;
    const double share = c.match == same_ride_case::same ? 0.01 : 0.02;
    const auto first_fix =
        std::find_if(rows.begin(), rows.end(), [](const event& row) { return row.kind == event::fix; });
    const double first_scatter_m =
        c.begins_scattered && first_fix != rows.end() ? std::hypot(first_fix->north_m, first_fix->east_m) : 0.0;
    EXPECT_NEAR(without.distance, reported.distance, reported.distance * share + 1.0 + first_scatter_m) << both;
    if (c.match == same_ride_case::same) {
        // Clean positions: each stretch is priced by distance or by time as the reported speed prices it.
        EXPECT_NEAR(static_cast<double>(without.charged_distance), static_cast<double>(reported.charged_distance),
                    static_cast<double>(reported.charged_distance) * 0.01 + 1.0)
            << both;
    }
    EXPECT_EQ(without.in_downtime, reported.in_downtime) << both;
    // Positions end the waiting once they read the drive past 20 km/h at four fixes running: some seconds after a
    // reported speed does.
    EXPECT_NEAR(static_cast<double>(without.downtime_s), static_cast<double>(reported.downtime_s), 9.0) << both;
    RecordProperty("figures", both);
}

// The program restarted at a light of the trial's first ride, the receiver without speed: the ride resumed from
// its dump (the kept points with the speeds read from their positions) drives off and is priced as the ride
// that ran through.
TEST_F(taximeter_test, a_ride_without_speed_restarted_at_a_light_is_priced_as_the_ride_that_ran_through) {
    const ride rows = fixes_without_speed(trial_first_ride(false));
    taximeter through;
    start(through, trial_tariff, L"A1");
    play(through, rows);
    set_time(rows.back().at_s);
    const double total = through.recompute();
    const float distance = through.distance();
    through.stop();

    const resumed_ride resumed = resumed_after_restart(rows, 260, trial_tariff); // standing at the first light
    EXPECT_GT(resumed.points_resumed, 1u);
    EXPECT_NEAR(resumed.total, total, 0.01);
    EXPECT_FLOAT_EQ(resumed.distance, distance);
}

INSTANTIATE_TEST_SUITE_P(rides, same_ride_test, ::testing::ValuesIn(same_ride_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zel::gps::testing
