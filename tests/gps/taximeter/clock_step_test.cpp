// The wall clock set during a ride (a time sync, a person's hand): every ride is played twice, once with the
// clock set and once without, and the figures read after every row, at the end and by the bill's taximeter
// (which restores the ride from the dump) are the same; the running sum therefore never falls and never leaps.
#include "gps/taximeter/tax_dump.h"
#include "tests/gps/taximeter/taximeter_fixture.h"

#include <cmath>

namespace zel::gps::testing {
namespace {

const tariff_recipe& trial = trial_tariff;
// An order's own rate: no time cap.
const tariff_recipe own_rate{.base = 100, .per_km = 20, .per_minute = 5, .speed_limit = 20, .downtime_per_minute = 5};

constexpr int64_t hour_s = 3600;
constexpr int64_t day_s = 86400;

struct shown {
    float total, distance_cost, time_cost, downtime_cost;
    double distance_m;
    uint64_t elapsed_s, downtime_s;
    uint32_t open_downtime_s;
    std::pair<int32_t, int32_t> downtime_window;
    bool downtime_due;
};

shown figures_of(taximeter& meter) {
    return {meter.cost_total(),
            meter.cost_distance(),
            meter.cost_time(),
            meter.cost_downtime(),
            meter.distance(),
            meter.elapsed_seconds(),
            meter.downtime_seconds(),
            meter.open_downtime_seconds(),
            meter.in_downtime() ? meter.downtime_window() : std::pair<int32_t, int32_t>{},
            meter.in_downtime() && meter.downtime_due()};
}

void expect_same(const shown& got, const shown& want, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_FLOAT_EQ(got.total, want.total);
    EXPECT_FLOAT_EQ(got.distance_cost, want.distance_cost);
    EXPECT_FLOAT_EQ(got.time_cost, want.time_cost);
    EXPECT_FLOAT_EQ(got.downtime_cost, want.downtime_cost);
    EXPECT_DOUBLE_EQ(got.distance_m, want.distance_m);
    EXPECT_EQ(got.elapsed_s, want.elapsed_s);
    EXPECT_EQ(got.downtime_s, want.downtime_s);
    EXPECT_EQ(got.open_downtime_s, want.open_downtime_s);
    EXPECT_EQ(got.downtime_window, want.downtime_window);
    EXPECT_EQ(got.downtime_due, want.downtime_due);
}

struct step_case {
    const char* name;
    tariff_recipe tariff;
    ride rows; // with the clock steps; the same ride without them is the reference
    int64_t end_s;
    float total; // at the end, as the ride without the steps bills it (0: not checked by hand)
};

// Waiting switched on at a stand one second after the start; 150 s on the clock is set, then 30 s more.
ride waiting_at_a_stand(int64_t step_s) {
    return ride{action(event::begin_downtime, 1)} + steady(1, 150, 0, 0, 0) + wall_clock_set(150, step_s) +
           steady(151, 180, 0, 0, 0);
}

std::vector<step_case> step_cases() {
    // 99.5 and the waiting of 179 s (seconds 1 to 180), paid whole.
    const float waited = 99.5f + 4.0f * 179 / 60;
    // Beyond the included kilometre at 43 km/h, then at 5 km/h (a quarter by distance, the rest by time).
    const ride driving = steady(1, 100, 0, 12, 43);
    const ride creeping = steady(1, 240, 0, 1.4, 5);
    return {
        {"waiting_forward_an_hour", trial, waiting_at_a_stand(hour_s), 180, waited},
        {"waiting_forward_a_day", trial, waiting_at_a_stand(day_s), 180, waited},
        {"waiting_back_an_hour", trial, waiting_at_a_stand(-hour_s), 180, waited},
        {"waiting_back_a_day", trial, waiting_at_a_stand(-day_s), 180, waited},
        // Set two seconds before the bill restores the ride from the dump.
        {"waiting_forward_just_before_the_bill", trial,
         ride{action(event::begin_downtime, 1)} + steady(1, 178, 0, 0, 0) + wall_clock_set(178, hour_s) +
             steady(179, 180, 0, 0, 0),
         180, waited},
        // The clock set while the waiting's first two minutes are still unpaid, and back again once it is paid.
        {"waiting_set_forward_and_back", trial,
         ride{action(event::begin_downtime, 1)} + steady(1, 60, 0, 0, 0) + wall_clock_set(60, hour_s) +
             steady(61, 150, 0, 0, 0) + wall_clock_set(150, -hour_s - 7) + steady(151, 180, 0, 0, 0),
         180, waited},
        {"driving_through_forward_an_hour", trial,
         driving + wall_clock_set(100, hour_s) + steady(101, 200, 1200, 12, 43), 200, 0.0f},
        {"driving_through_back_an_hour", trial, driving + wall_clock_set(100, -hour_s) + steady(101, 200, 1200, 12, 43),
         200, 0.0f},
        {"creeping_through_forward_a_day", own_rate,
         creeping + wall_clock_set(120, day_s) + steady(241, 300, 336, 1.4, 5), 300, 0.0f},
        {"creeping_through_back_a_day", own_rate,
         creeping + wall_clock_set(120, -day_s) + steady(241, 300, 336, 1.4, 5), 300, 0.0f},
        // The bill shown (a pause) while the clock is set.
        {"paused_through_forward_an_hour", trial,
         driving + action(event::pause_on, 100) + wall_clock_set(110, hour_s) + action(event::pause_off, 130) +
             steady(131, 160, 1200, 12, 43),
         160, 0.0f},
    };
}

ride without_steps(const ride& rows) {
    ride out;
    for (const event& row : rows) {
        if (row.kind != event::wall_clock_set) {
            out.push_back(row);
        }
    }
    return out;
}

class clock_step_test : public taximeter_test, public ::testing::WithParamInterface<step_case> {
protected:
    // The ride's figures after every row and at its end, and the bill's taximeter's total.
    struct played {
        std::vector<shown> rows;
        shown end;
        double bill_total;
        std::vector<uint64_t> track_times;
    };

    played ride_it(const step_case& c, const ride& rows, const std::wstring& order_id) {
        played out;
        taximeter meter;
        start(meter, c.tariff, order_id);
        float before = meter.cost_total();
        for (const event& row : rows) {
            play(meter, {row});
            out.rows.push_back(figures_of(meter));
            // A hundredth of a kopeck: rounding, not a fall a driver could see.
            EXPECT_GE(out.rows.back().total, before - 1e-4f) << "at second " << row.at_s;
            before = out.rows.back().total;
        }
        set_time(c.end_s);
        meter.recompute();
        out.end = figures_of(meter);
        // The bill's taximeter reads the ride from the dump: one written six seconds on, by a last location.
        set_time(c.end_s + 6);
        play(meter, {fix_at(c.end_s + 6, rows.empty() ? 0 : rows.back().north_m, 0)});
        const tariff_params tariff = make_tariff(c.tariff);
        taximeter bill;
        bill.set_tariff(&tariff);
        bill.start(order_id);
        out.bill_total = bill.recompute();
        trip_export trip;
        meter.export_trip(trip);
        for (const track_item& item : trip.order_track.items) {
            out.track_times.push_back(item.time - static_cast<uint64_t>(clock_.wall_ms() - clock_.steady_ms()));
        }
        meter.stop();
        return out;
    }
};

TEST_P(clock_step_test, changes_no_figure) {
    const step_case& c = GetParam();
    const played reference = ride_it(c, without_steps(c.rows), L"R1");
    set_time(0);
    clock_.set_wall_ms(clock_.steady_ms());
    const played stepped = ride_it(c, c.rows, L"S1");

    size_t reference_row = 0;
    for (size_t i = 0; i < c.rows.size(); ++i) {
        if (c.rows[i].kind == event::wall_clock_set) {
            continue;
        }
        expect_same(stepped.rows[i], reference.rows[reference_row++],
                    "row " + std::to_string(i) + " at second " + std::to_string(c.rows[i].at_s));
    }
    expect_same(stepped.end, reference.end, "the end");
    if (c.total > 0.0f) {
        EXPECT_NEAR(stepped.end.total, c.total, 1e-3);
    }
    EXPECT_NEAR(stepped.bill_total, reference.bill_total, 1e-3);
    // The order track leaves with the wall clock's times as it reads at the export (shifted back by the setting
    // here to compare them).
    EXPECT_EQ(stepped.track_times, reference.track_times);
}

INSTANTIATE_TEST_SUITE_P(rides, clock_step_test, ::testing::ValuesIn(step_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A restart reads the dump's times against the wall clock. After a setting during the ride the dump carries the
// wall clock's times as it now reads, so a restarted program resumes the ride where it stood.
TEST_F(taximeter_test, a_dump_written_after_the_clock_was_set_resumes_the_ride) {
    for (const int64_t step_s : {hour_s, -hour_s}) {
        SCOPED_TRACE(step_s);
        set_time(0);
        clock_.set_wall_ms(clock_.steady_ms());
        taximeter meter;
        start(meter, trial);
        play(meter, waiting_at_a_stand(step_s));
        const std::optional<tax_dump> dump = tax_dump::decode(read_bytes(dump_file::path()), nullptr);
        ASSERT_TRUE(dump);
        EXPECT_EQ(dump->start_time, static_cast<uint64_t>(ride_start_ms + step_s * 1000));
        ASSERT_FALSE(dump->downtime.empty());
        EXPECT_EQ(dump->downtime.front().begin, static_cast<uint64_t>(ride_start_ms + (step_s + 1) * 1000));
        meter.stop();
    }
}

} // namespace
} // namespace zel::gps::testing
