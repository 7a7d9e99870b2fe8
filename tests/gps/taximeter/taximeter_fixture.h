// What the taximeter tests share: a stepped clock (its wall clock and its steady clock set apart), a temporary program
// folder, tariffs written as designated initialisers, rides as tables of timed events along one meridian (so that
// distances are exact: metres north are degrees of latitude times the sphere's radius; a fix off the road lies east
// of it), and a watch on the running sum while a ride plays.
#pragma once

#include "foundation/app_paths.h"
#include "foundation/manual_clock.h"
#include "gps/taximeter/dump_file.h"
#include "gps/taximeter/tariff_params.h"
#include "gps/taximeter/taximeter.h"
#include "tests/gps/taximeter/forwarding_dump_ops.h"
#include "tests/support/temp_app_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace zel::gps::testing {

// The start of every ride, on a whole second.
constexpr int64_t ride_start_ms = 1'600'000'000'000LL;
constexpr double base_latitude = 55.75;
constexpr double base_longitude = 37.62;

inline double latitude_at(double metres_north) {
    return base_latitude + metres_north / (6372795.0 * 0.017453292519943295);
}
// Metres along the base latitude's circle that make degrees of longitude.
inline double longitude_metres(double degrees) {
    return degrees * 6372795.0 * 0.017453292519943295 * std::cos(base_latitude * 0.017453292519943295);
}
// East of the meridian along the base latitude's circle, across the 180th meridian too.
inline double longitude_at(double metres_east) {
    const double longitude = base_longitude + metres_east / longitude_metres(1.0);
    return longitude > 180.0 ? longitude - 360.0 : longitude;
}

struct tariff_recipe {
    float base = 50.0f;
    float per_km = 0.0f;
    float per_minute = 0.0f;
    int32_t speed_limit = 20;
    float cap = -1.0f;
    float included_km = 0.0f;
    float included_minutes = 0.0f;
    float downtime_per_minute = 0.0f;
};

// The trial's tariff: 99.5 with 1 km or 2 minutes included, 15.5 a km, 4 a minute (and a minute of waiting),
// the limit 20 km/h, the time cost held at 300.
inline const tariff_recipe trial_tariff{.base = 99.5f,
                                        .per_km = 15.5f,
                                        .per_minute = 4,
                                        .speed_limit = 20,
                                        .cap = 300,
                                        .included_km = 1,
                                        .included_minutes = 2,
                                        .downtime_per_minute = 4};

inline tariff_params make_tariff(const tariff_recipe& recipe) {
    tariff_params tariff;
    tariff.set_base_price(recipe.base);
    tariff.set_price_per_km(recipe.per_km);
    tariff.set_price_per_minute(recipe.per_minute);
    tariff.set_speed_limit(recipe.speed_limit);
    tariff.set_time_cost_cap(recipe.cap);
    tariff.set_included_distance(recipe.included_km);
    tariff.set_included_time(recipe.included_minutes);
    tariff.set_downtime_price(recipe.downtime_per_minute);
    return tariff;
}

// One row of a ride: at a second since the start, a location, a driver's action or the wall clock set.
struct event {
    enum kind_t { fix, begin_downtime, end_downtime, pause_on, pause_off, wall_clock_set } kind = fix;
    int64_t at_s = 0;
    double north_m = 0.0;
    float speed = 0.0f;
    float accuracy = 5.0f;
    int64_t delivered_s = -1;   // the fix's delivery time when not at_s
    int64_t wall_step_s = 0;    // wall_clock_set: how far the wall clock is set (back when negative)
    double east_m = 0.0;        // off the road
    bool speed_reported = true; // false: a receiver that reports no speed (speed is then 0)
    bool repeated = false;      // the source sent no new position since the row before: the row repeats it
};

using ride = std::vector<event>;

inline event fix_at(int64_t at_s, double north_m, float speed, float accuracy = 5.0f) {
    return {event::fix, at_s, north_m, speed, accuracy};
}
// A fix east_m off the road, reporting the car's speed as a receiver's does whatever position it gives.
inline event fix_off(int64_t at_s, double north_m, double east_m, float speed) {
    event row = fix_at(at_s, north_m, speed);
    row.east_m = east_m;
    return row;
}
inline event action(event::kind_t kind, int64_t at_s) {
    return {kind, at_s};
}
// The wall clock set by step_s at a second (a time sync or a hand); no time passes.
inline event wall_clock_set(int64_t at_s, int64_t step_s) {
    event row{event::wall_clock_set, at_s};
    row.wall_step_s = step_s;
    return row;
}
// A fix every second from from_s to to_s, step_m further north each second.
inline ride steady(int64_t from_s, int64_t to_s, double start_m, double step_m, float speed) {
    ride rows;
    for (int64_t t = from_s; t <= to_s; ++t) {
        rows.push_back(fix_at(t, start_m + step_m * static_cast<double>(t - from_s), speed));
    }
    return rows;
}
// The same ride from a receiver that reports no speed.
inline ride without_speed(ride rows) {
    for (event& row : rows) {
        row.speed = 0.0f;
        row.speed_reported = false;
    }
    return rows;
}
inline ride operator+(ride a, const ride& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline ride operator+(ride a, const event& b) {
    a.push_back(b);
    return a;
}

// The dump written as always but never flushed to the disk: tables of thousands of seeded rides, each writing every
// sixth second, would wait for the disk more than they compute.
class unsynced_disk : public forwarding_dump_ops {
public:
    bool sync(int) override {
        return true;
    }
};

class taximeter_test : public ::testing::Test {
protected:
    // Time passes to a second since the ride's start (or goes back there): both clocks move, the wall clock
    // keeping any setting made with set_wall_clock.
    void set_time(int64_t at_s) {
        clock_.advance_ms(ride_start_ms + at_s * 1000 - clock_.steady_ms());
    }
    // Sets the wall clock alone by delta_ms, as a time sync or a hand does; no time passes.
    void set_wall_clock(int64_t delta_ms) {
        clock_.set_wall_ms(clock_.wall_ms() + delta_ms);
    }
    // A location's delivery time: the wall clock's reading of a second since the ride's start.
    uint64_t wall_time_at(int64_t at_s) {
        return static_cast<uint64_t>(ride_start_ms + at_s * 1000 + (clock_.wall_ms() - clock_.steady_ms()));
    }

    static location location_at(double north_m, float speed, float accuracy, uint64_t delivered_ms, double east_m = 0.0,
                                bool speed_reported = true) {
        location fix;
        fix.latitude = latitude_at(north_m);
        fix.longitude = east_m == 0.0 ? base_longitude : longitude_at(east_m);
        fix.speed = speed;
        fix.speed_reported = speed_reported;
        fix.accuracy = accuracy;
        fix.satellites = 7;
        fix.course = 90;
        fix.delivery_time = delivered_ms;
        return fix;
    }

    void play(taximeter& meter, const ride& rows) {
        for (const event& row : rows) {
            set_time(row.at_s);
            switch (row.kind) {
            case event::fix: {
                const int64_t delivered = row.delivered_s >= 0 ? row.delivered_s : row.at_s;
                location fix = location_at(row.north_m, row.speed, row.accuracy, wall_time_at(delivered), row.east_m,
                                           row.speed_reported);
                fix.position_repeated = row.repeated;
                meter.on_location(fix);
                break;
            }
            case event::begin_downtime:
                meter.begin_downtime();
                break;
            case event::end_downtime:
                meter.end_downtime();
                break;
            case event::pause_on:
                meter.set_pause(1);
                break;
            case event::pause_off:
                meter.set_pause(0);
                break;
            case event::wall_clock_set:
                set_wall_clock(row.wall_step_s * 1000);
                break;
            }
        }
    }

    // The ride played to restart_s, where the program ends without stopping it, then resumed from its dump and played
    // to its end: its total, its distance, and the points the dump gave back.
    struct resumed_ride {
        double total = 0.0;
        float distance = 0.0f;
        size_t points_resumed = 0;
    };
    resumed_ride resumed_after_restart(const ride& rows, int64_t restart_s, const tariff_recipe& recipe) {
        ride before, after;
        for (const event& row : rows) {
            (row.at_s <= restart_s ? before : after).push_back(row);
        }
        {
            taximeter first;
            first.set_dump_file_ops(unsynced_);
            start(first, recipe, L"A1");
            play(first, before);
        } // the program ends without stopping the ride
        taximeter resumed;
        resumed.set_dump_file_ops(unsynced_);
        const tariff_params tariff = make_tariff(recipe);
        resumed.set_tariff(&tariff);
        set_time(restart_s + 1);
        resumed.start(L"A1");
        resumed_ride out;
        out.points_resumed = resumed.points().size();
        play(resumed, after);
        set_time(rows.back().at_s);
        out.total = resumed.recompute();
        out.distance = resumed.distance();
        resumed.stop();
        return out;
    }

    // Plays the ride a row at a time, reading the running sum after each: it never falls (by more than a
    // hundredth of a kopeck: rounding, not a fall a driver could see) and never rises by more than max_rise at
    // one row. Returns the last sum.
    float play_watching_the_sum(taximeter& meter, const ride& rows,
                                float max_rise = std::numeric_limits<float>::infinity()) {
        float before = meter.cost_total();
        for (const event& row : rows) {
            play(meter, {row});
            const float now = meter.cost_total();
            EXPECT_GE(now, before - 1e-4f) << "falls at second " << row.at_s << ", event " << row.kind;
            EXPECT_LE(now, before + max_rise) << "leaps at second " << row.at_s << ", event " << row.kind;
            if (now < before - 1e-4f || now > before + max_rise) {
                break;
            }
            before = now;
        }
        return before;
    }

    // A running taximeter for order_id with the tariff, started at second 0.
    void start(taximeter& meter, const tariff_recipe& recipe, const std::wstring& order_id = L"A1") {
        const tariff_params tariff = make_tariff(recipe);
        meter.set_tariff(&tariff);
        set_time(0);
        meter.start(order_id);
    }

    static std::string read_bytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    unsynced_disk unsynced_; // for tables of many rides: meter.set_dump_file_ops(unsynced_)
    manual_clock clock_{ride_start_ms};
    zel::test::temp_app_folder folder_;
};

} // namespace zel::gps::testing
