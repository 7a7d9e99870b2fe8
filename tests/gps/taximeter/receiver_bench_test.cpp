// The taximeter against the receivers of the bench (receiver_bench.h): every route, from many seeds, priced from
// each receiver and error, against the same route priced from perfect fixes with the speed reported exactly. Each
// model prints the median and the worst ratio of the distance and of the sum, the waitings that ended while the car
// stood, and whether the running sum or the distance shown ever fell; the bounds a driver may hold the meter to are
// checked on every ride. MORVIK_BENCH_SEEDS sets the seeds a model plays (each on every route); CI plays a few.
#include "tests/gps/taximeter/receiver_bench.h"
#include "tests/gps/taximeter/taximeter_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zel::gps::testing {
namespace {

using namespace bench;

// MORVIK_BENCH_ROUTE names the one route to play (all when unset).
bool route_wanted(const char* name) {
    const char* wanted = std::getenv("MORVIK_BENCH_ROUTE");
    return wanted == nullptr || *wanted == '\0' || std::string(wanted) == name;
}

uint32_t seed_count() {
    const char* text = std::getenv("MORVIK_BENCH_SEEDS");
    const long seeds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return seeds > 0 ? static_cast<uint32_t>(seeds) : 6;
}

// What a ride came to, and how it went on the way.
struct outcome {
    double total = 0.0;
    double distance = 0.0;
    double time_cost = 0.0;
    bool sum_fell = false;
    bool distance_fell = false;
    int waitings_ended_standing = 0; // a declared waiting the meter ended while the car had not moved
    // The most the distance shown grew a minute while the car stood, past the metres it had driven (stands of 30 s on).
    double standing_m_a_minute = 0.0;
    // Seconds from the last kept point to the ride's end: a stand there is not charged, from perfect fixes either.
    double after_last_kept_s = 0.0;
};

// The bounds of a model: the sum's and the distance's share of the reference's, on every ride (or on the median,
// with a wider one on the worst ride); a stand's metres a minute; a sum no lower than the ride priced as time.
struct bounds {
    double sum = 0.0; // 0: not held to the reference
    double distance = 0.0;
    double sum_worst = 0.0; // when not 0, sum holds on the median and this on every ride
    double distance_worst = 0.0;
    double standing_m_a_minute = 0.0; // 0: not checked
    bool at_least_time = false;       // a sum no lower than the same ride priced as time (no fix at all)
};

bool reported(speed_kind speed) {
    return speed == speed_kind::exact || speed == speed_kind::doppler || speed == speed_kind::standing_knot;
}

bounds bounds_of(const receiver& m) {
    const error_kind e = m.error;
    const bool steady_error =
        e == error_kind::none || e == error_kind::held || e == error_kind::wander || e == error_kind::scatter_3_10;
    if (reported(m.speed)) {
        if (steady_error) {
            return {.sum = 0.01, .distance = 0.02, .standing_m_a_minute = 10.0};
        }
        if (e == error_kind::scatter_20_50) {
            return {.sum = 0.02, .distance = 0.03};
        }
        if (e == error_kind::independent_1_2) {
            return {.sum = 0.02, .distance = 0.05};
        }
        return {};
    }
    if (m.speed == speed_kind::zero_while_moving) {
        return {.distance = 0.05, .at_least_time = true};
    }
    if (steady_error) {
        return {.sum = 0.02, .distance = 0.05};
    }
    if (m.speed == speed_kind::none) {
        if (e == error_kind::independent_1_2 || e == error_kind::independent_2_3) {
            return {.sum = 0.02, .distance = 0.15, .sum_worst = 0.05, .distance_worst = 0.30};
        }
        return {.sum = 0.03, .distance = 0.10};
    }
    return {};
}

// Where a model misses a bound, what it holds to instead: its figures over the first twenty seeds of every route,
// so that no change makes them worse unseen; 0 keeps the bound.
struct limit {
    const char* model;
    double sum;
    double distance;
    double standing_m_a_minute = 0.0;
    int below_floor = 0;
    int below_time = 0;
};

const limit limits[] = {
    {"exact_independent_1_2_m", 0.038, 0.059},
    {"exact_wander", 0.034, 0.042},
    {"exact_scatter_20_50_m", 0.034, 0.0},
    {"doppler_none", 0.022, 0.0},
    {"doppler_held", 0.017, 0.0},
    {"doppler_independent_1_2_m", 0.051, 0.07},
    {"doppler_wander", 0.037, 0.042},
    {"doppler_scatter_3_10_m", 0.023, 0.0},
    {"doppler_scatter_20_50_m", 0.038, 0.0},
    {"standing_0_1_kn_independent_1_2_m", 0.041, 0.064},
    {"standing_0_1_kn_wander", 0.04, 0.049},
    {"standing_0_1_kn_scatter_20_50_m", 0.031, 0.0},
    {"zero_while_moving_independent_2_3_m", 0.0, 0.067},
    {"zero_while_moving_scatter_20_50_m", 0.0, 0.099},
    {"no_speed_none", 0.053, 0.0},
    {"no_speed_held", 0.053, 0.0},
    {"no_speed_independent_1_2_m", 0.056, 0.0},
    {"no_speed_independent_2_3_m", 0.058, 0.0},
    {"no_speed_wander", 0.059, 0.0},
    {"no_speed_scatter_3_10_m", 0.057, 0.0},
    {"no_speed_scatter_20_50_m", 0.064, 0.0},
    {"no_speed_drift", 0.058, 0.0},
    {"rmc_every_5_s_none", 0.06, 0.0},
    {"rmc_every_5_s_held", 0.06, 0.0},
    {"rmc_every_5_s_wander", 0.06, 0.057},
    {"rmc_every_5_s_scatter_3_10_m", 0.065, 0.0},
};

std::string model_name(const receiver& m) {
    return std::string(name_of(m.speed)) + "_" + name_of(m.error);
}

const limit* limit_of(const receiver& m) {
    for (const limit& l : limits) {
        if (model_name(m) == l.model) {
            return &l;
        }
    }
    return nullptr;
}

// One ride of the bench: a route, its seed and the receiver.
struct bench_ride {
    const char* route;
    uint32_t seed;
    receiver model;
};

std::string text_of(const bench_ride& b) {
    return std::string(b.route) + " seed " + std::to_string(b.seed) + " " + model_name(b.model);
}

// Prices rides from the receivers of the bench.
class bench_pricing : public taximeter_test {
protected:
    outcome price(const route& r, const ride& rows, const wchar_t* order_id) {
        taximeter meter;
        meter.set_dump_file_ops(unsynced_);
        start(meter, trial_tariff, order_id);
        outcome out;
        float sum = meter.cost_total();
        float shown = meter.distance();
        size_t truth_at = 0;
        bool waiting_declared = false;
        bool moved_since_declared = false;
        double stand_from_m = 0.0;
        double stand_shown_m = 0.0;
        int64_t stand_from_s = -1;
        // The metres the car drove up to each of its places: a distance shown late, caught up during a stand, is
        // no metre gathered standing.
        std::vector<double> driven_m(r.fixes.size(), 0.0);
        for (size_t i = 1; i < r.fixes.size(); ++i) {
            driven_m[i] = driven_m[i - 1] +
                          std::hypot(r.fixes[i].north - r.fixes[i - 1].north, r.fixes[i].east - r.fixes[i - 1].east);
        }
        // The metres the car drove up to the second of the meter's last kept point.
        auto driven_to_last_kept = [&] {
            const std::vector<taximeter_point> kept = meter.points();
            const auto kept_s = kept.empty() ? int64_t{0} : static_cast<int64_t>(kept.back().time_since_start / 1000);
            const auto after = std::upper_bound(r.fixes.begin(), r.fixes.end(), kept_s,
                                                [](int64_t s, const truth& fix) { return s < fix.at_s; });
            return after == r.fixes.begin() ? 0.0 : driven_m[static_cast<size_t>(after - r.fixes.begin()) - 1];
        };
        for (const event& row : rows) {
            play(meter, {row});
            const float now_sum = meter.cost_total();
            const float now_shown = meter.distance();
            out.sum_fell = out.sum_fell || now_sum < sum - 1e-3f;
            out.distance_fell = out.distance_fell || now_shown < shown - 1e-3f;
            sum = now_sum;
            shown = now_shown;
            if (row.kind == event::begin_downtime) {
                waiting_declared = true;
                moved_since_declared = false;
                continue;
            }
            while (truth_at < r.fixes.size() && r.fixes[truth_at].at_s < row.at_s) {
                ++truth_at;
            }
            const bool stands = truth_at < r.fixes.size() && r.fixes[truth_at].speed_ms == 0.0;
            moved_since_declared = moved_since_declared || !stands;
            if (waiting_declared && !meter.in_downtime()) {
                waiting_declared = false;
                if (!moved_since_declared) {
                    ++out.waitings_ended_standing;
                }
            }
            if (stands && stand_from_s < 0) {
                // The metres the car drove past the meter's last kept point come when the next point is kept: no
                // metre gathered standing, though the distance shown is ahead of the car's (an approach its noise
                // measured longer).
                stand_from_s = row.at_s;
                stand_from_m = std::max(static_cast<double>(now_shown) + driven_m[truth_at] - driven_to_last_kept(),
                                        driven_m[truth_at]);
            } else if (!stands && stand_from_s >= 0) {
                // Up to the stand's last fix: the fix that drives off may close the stretch that came to the stand.
                const double minutes = static_cast<double>(row.at_s - 1 - stand_from_s) / 60.0;
                if (minutes >= 0.5) {
                    out.standing_m_a_minute =
                        std::max(out.standing_m_a_minute, (stand_shown_m - stand_from_m) / minutes);
                }
                stand_from_s = -1;
            }
            stand_shown_m = now_shown;
        }
        set_time(rows.back().at_s);
        out.total = meter.recompute();
        const std::vector<taximeter_point> kept = meter.points();
        out.after_last_kept_s =
            kept.empty() ? 0.0 : static_cast<double>(meter.elapsed_seconds()) - kept.back().time_since_start / 1000.0;
        out.distance = meter.distance();
        out.time_cost = meter.cost_time();
        meter.stop();
        return out;
    }

    // The route priced from perfect fixes with the speed reported exactly (the reference, when sampled as it is).
    outcome perfectly_priced(const route& r, uint32_t seed, const wchar_t* order_id) {
        return price(r, received(r, {speed_kind::exact, error_kind::none}, seed), order_id);
    }

    // The ride of the bench as its receiver sends it, priced; and its route from perfect fixes.
    outcome priced(const bench_ride& b) {
        const route r = route_named(b.route, b.seed);
        EXPECT_FALSE(r.fixes.empty()) << b.route;
        return r.fixes.empty() ? outcome{} : price(r, received(r, b.model, b.seed), L"A1");
    }
    outcome perfectly_priced(const bench_ride& b) {
        return perfectly_priced(route_named(b.route, b.seed), b.seed, L"R1");
    }

    // The same ride priced by time alone: the driver's waiting, no fix.
    double priced_as_time(const ride& rows) {
        ride actions;
        for (const event& row : rows) {
            if (row.kind != event::fix) {
                actions.push_back(row);
            }
        }
        taximeter meter;
        meter.set_dump_file_ops(unsynced_);
        start(meter, trial_tariff, L"T1");
        play(meter, actions);
        set_time(rows.back().at_s);
        const double total = meter.recompute();
        meter.stop();
        return total;
    }
};

class receiver_bench_test : public bench_pricing, public ::testing::WithParamInterface<receiver> {};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double worst(const std::vector<double>& ratios) {
    double out = 1.0;
    for (const double r : ratios) {
        out = std::fabs(r - 1.0) > std::fabs(out - 1.0) ? r : out;
    }
    return out;
}

TEST_P(receiver_bench_test, the_receiver_prices_each_route_as_perfect_fixes_do) {
    const receiver& model = GetParam();
    bounds b = bounds_of(model);
    const limit* held_to = limit_of(model);
    if (held_to != nullptr) {
        if (held_to->sum > 0.0) {
            b.sum = held_to->sum;
            b.sum_worst = 0.0;
        }
        if (held_to->distance > 0.0) {
            b.distance = held_to->distance;
            b.distance_worst = 0.0;
        }
        if (held_to->standing_m_a_minute > 0.0) {
            b.standing_m_a_minute = held_to->standing_m_a_minute;
        }
    }
    const uint32_t seeds = seed_count();
    std::vector<double> sums, distances;
    // A route whose every ride is off the same way hides in the median over all routes: the route whose median sum
    // lies furthest from the reference's is told too.
    std::map<std::string, std::vector<double>> route_sums;
    int rides = 0, ended = 0, sum_fell = 0, distance_fell = 0, below_time = 0, below_floor = 0;
    double standing_m = 0.0;
    std::ostringstream failures;
    int failures_told = 0;
    for (const route_kind& kind : routes) {
        if (!route_wanted(kind.name)) {
            continue;
        }
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
            const route r = kind.make(seed, 0.0);
            const outcome reference = perfectly_priced(r, seed, L"R1");
            const ride rows = received(r, model, seed);
            const outcome got = price(r, rows, L"A1");
            ++rides;
            const double sum_ratio = got.total / reference.total;
            const double distance_ratio = reference.distance > 0.0 ? got.distance / reference.distance : 1.0;
            sums.push_back(sum_ratio);
            route_sums[kind.name].push_back(sum_ratio);
            distances.push_back(distance_ratio);
            ended += got.waitings_ended_standing;
            sum_fell += got.sum_fell ? 1 : 0;
            distance_fell += got.distance_fell ? 1 : 0;
            standing_m = std::max(standing_m, got.standing_m_a_minute);
            // Never below the base price and the minutes the perfect receiver charges as time.
            const bool floor_broken = got.total < trial_tariff.base + reference.time_cost * 0.98 - 0.01;
            below_floor += floor_broken ? 1 : 0;
            const double as_time = b.at_least_time ? priced_as_time(rows) : 0.0;
            // The stand after the last kept point aside: no fix kept there, the meter charges it to no receiver.
            const double stand_after_last_kept = got.after_last_kept_s * trial_tariff.per_minute / 60.0;
            const bool time_broken = b.at_least_time && got.total < as_time - stand_after_last_kept - 0.01;
            below_time += time_broken ? 1 : 0;
            const double sum_bound = b.sum_worst > 0.0 ? b.sum_worst : b.sum;
            const double distance_bound = b.distance_worst > 0.0 ? b.distance_worst : b.distance;
            const bool out_of_bounds =
                (sum_bound > 0.0 && std::fabs(sum_ratio - 1.0) > sum_bound) ||
                (distance_bound > 0.0 && std::fabs(distance_ratio - 1.0) > distance_bound) ||
                (b.standing_m_a_minute > 0.0 && got.standing_m_a_minute > b.standing_m_a_minute) || floor_broken ||
                time_broken || got.sum_fell || got.distance_fell || got.waitings_ended_standing > 0;
            if (out_of_bounds && failures_told++ < 5) {
                failures << "\n  " << kind.name << " seed " << seed << ": sum " << got.total << " against "
                         << reference.total << ", distance " << got.distance << " against " << reference.distance
                         << " m, time cost " << got.time_cost << " against " << reference.time_cost << ", stand "
                         << got.standing_m_a_minute << " m/min" << (got.sum_fell ? ", the sum fell" : "")
                         << (got.distance_fell ? ", the distance fell" : "")
                         << (got.waitings_ended_standing > 0 ? ", a waiting ended standing" : "")
                         << (time_broken ? ", below the ride priced as time, " + std::to_string(as_time) : "");
            }
        }
    }
    std::string worst_route = "-";
    double worst_route_median = 1.0;
    for (const auto& [name, ratios] : route_sums) {
        if (std::fabs(median(ratios) - 1.0) > std::fabs(worst_route_median - 1.0)) {
            worst_route = name;
            worst_route_median = median(ratios);
        }
    }
    char line[640];
    std::snprintf(line, sizeof line,
                  "%-18s %-18s rides %4d  sum median %.4f worst %.4f  distance median %.4f worst %.4f  waitings "
                  "ended %d  sum fell %d  distance fell %d  stand %.1f m/min  below floor %d  below time %d  route sum "
                  "median %s %.4f",
                  name_of(model.speed), name_of(model.error), rides, median(sums), worst(sums), median(distances),
                  worst(distances), ended, sum_fell, distance_fell, standing_m, below_floor, below_time,
                  worst_route.c_str(), worst_route_median);
    std::printf("bench: %s\n", line);
    RecordProperty("figures", line);

    const std::string told = std::string(line) + failures.str();
    if (b.sum > 0.0) {
        EXPECT_LE(std::fabs(median(sums) - 1.0), b.sum) << told;
        EXPECT_LE(std::fabs(worst(sums) - 1.0), b.sum_worst > 0.0 ? b.sum_worst : b.sum) << told;
    }
    if (b.distance > 0.0) {
        EXPECT_LE(std::fabs(median(distances) - 1.0), b.distance) << told;
        EXPECT_LE(std::fabs(worst(distances) - 1.0), b.distance_worst > 0.0 ? b.distance_worst : b.distance) << told;
    }
    if (b.standing_m_a_minute > 0.0) {
        EXPECT_LE(standing_m, b.standing_m_a_minute) << told;
    }
    EXPECT_EQ(ended, 0) << told;
    EXPECT_EQ(sum_fell, 0) << told;
    EXPECT_EQ(distance_fell, 0) << told;
    EXPECT_LE(below_floor, held_to != nullptr ? held_to->below_floor : 0) << told;
    EXPECT_LE(below_time, held_to != nullptr ? held_to->below_time : 0) << told;
}

// Rides of the bench whose running sum and distance went back and forth: a point the distance showed, judged on its
// way when it was kept, read as a hop once the next fix raised its speed, and its stretch left the figures again.
TEST_F(bench_pricing, the_running_sum_and_the_distance_shown_never_fall) {
    const bench_ride rides[] = {
        {"parking", 19, {speed_kind::none, error_kind::held}},
        {"parking", 8, {speed_kind::rmc_every_5_s, error_kind::wander}},
        {"trial_first_ride", 14, {speed_kind::none, error_kind::independent_2_3}},
        {"road_6_5_km", 19, {speed_kind::none, error_kind::independent_2_3}},
    };
    for (const bench_ride& b : rides) {
        const outcome got = priced(b);
        EXPECT_FALSE(got.sum_fell) << text_of(b);
        EXPECT_FALSE(got.distance_fell) << text_of(b);
    }
}

// Rides of the bench whose distance strayed from the reference's, each now within its share of it.
TEST_F(bench_pricing, rides_that_strayed_measure_their_distance_as_driven) {
    const struct {
        bench_ride ride;
        double share;
    } rides[] = {
        // Begun while the car stood, its receiver's speed saying so and its fixes scattered 20-50 m: the ride's first
        // place was whichever scattered fix came first. The drive-off's stretch from there was held to the speeds'
        // metres, so the kept places lagged the car by the scatter until the leash's slack and the stands closed the
        // gap, as distance (630 m against 596).
        {{"parking", 13, {speed_kind::exact, error_kind::scatter_20_50}}, 0.01},
        {{"parking", 1, {speed_kind::standing_knot, error_kind::scatter_20_50}}, 0.01},
        // A stand's 20-50 m scatter settled now and then: the fixes of the settle, taken in after the later ones held
        // back drove the leash, let it go; and a settled fix whose Doppler speed read past 2.5 km/h was kept whole as
        // the ride's new place, its stretch of up to 50 m measured (1,962 m against 1,830).
        {{"lights_waiting", 20, {speed_kind::doppler, error_kind::scatter_20_50}}, 0.02},
        {{"lights_waiting", 92, {speed_kind::doppler, error_kind::scatter_20_50}}, 0.02},
        // 0.00 while the car drives, its fixes 2-3 m off: the positions read a stand for a moment, and a leash kept
        // through a settle held the place to the reported 0 until they had contradicted it for eight fixes again,
        // fixes past any standing receiver's scatter with it (509 m against 609). Now that the drive before is held
        // to the positions' speed, no fix of its scatter carries the place past standing_reach_m, and it stops 40 m
        // behind the car where the positions read that stand (581 m; 492 m with a fix past it held as well).
        {{"parking", 174, {speed_kind::zero_while_moving, error_kind::independent_2_3}}, 0.06},
        // 0.00 while the car drives, the positions overruling it: each fix was let go, at its place of the receiver's
        // scatter about the drive (2-3 m: 1,960 m against 1,776; 1-2 m: 633 m against 597), or of the stop's 20-50 m
        // scatter while the positions' reading still lagged the stop (1,236 m against 1,185). Held to the speed the
        // positions read, as a fix is to the speed it reports, past the first they overrule. (The ride's first place is
        // now moved by the speed the positions read once the car drove off, read afresh over 2 s where the receiver
        // settled: to 27 m short of that fix, 41 m on from where the car stood; 1,171 m.)
        {{"trial_first_ride", 7, {speed_kind::zero_while_moving, error_kind::independent_2_3}}, 0.05},
        {{"parking", 161, {speed_kind::zero_while_moving, error_kind::independent_1_2}}, 0.03},
        {{"jam", 185, {speed_kind::zero_while_moving, error_kind::scatter_20_50}}, 0.015},
        // And where a fix of the stop's scatter was held back as a jump: held, its positions were not read, which let
        // the leash go, and the next fix taken in was let go with it, 48 m off at the stop (706 m against 596; in the
        // jam 1,283 m against 1,168). The car drove on at the speed the positions read last. (The jam's crept places,
        // kept at the mean of the fixes the positions were read from, lag its crawl by a little: 1,152 m.)
        {{"parking", 169, {speed_kind::zero_while_moving, error_kind::scatter_20_50}}, 0.02},
        {{"jam", 73, {speed_kind::zero_while_moving, error_kind::scatter_20_50}}, 0.02},
        // And through the jam's crawl, which the positions read under contradiction_kmh, so that the 0.00 stood: the
        // place moved only by a fix past standing_reach_m, most often one of a stop's scatter 30-46 m to the side,
        // and the kept places zig-zagged between them (1,391 m against 1,229; 1,250 m against 1,161). The crept
        // place is the mean of the fixes the positions were read from.
        {{"jam", 52, {speed_kind::zero_while_moving, error_kind::scatter_20_50}}, 0.03},
        {{"jam", 1, {speed_kind::zero_while_moving, error_kind::scatter_20_50}}, 0.02},
        // A parked car's receiver scattering 20-50 m, its Doppler speed past 2.5 km/h at one fix: that fix of the
        // scatter was held to the metres the speeds drove since the last kept point, which still held those the car
        // drove to its stand, and kept 12 m away (621 m against 597).
        {{"parking", 153, {speed_kind::doppler, error_kind::scatter_20_50}}, 0.01},
        // A receiver without speed scattering 20-50 m about a car at a stop: two fixes of the scatter went on from a
        // place it had settled at as a car driving off does, and were taken with the speed read from there; judged by
        // it, the next fixes of the scatter came in as a drive (2,176 m against 1,776).
        {{"trial_first_ride", 53, {speed_kind::none, error_kind::scatter_20_50}}, 0.03},
        // The same receiver at stops in the jam: two fixes of the scatter went on at one velocity as a car driving
        // off does, the first 21 m a second from the crawl's last fix (1,359 m against 1,201), or 18 m from a fix the
        // positions read standing at (1,522 m against 1,185); taken, judged by their speed the next fixes of the
        // scatter came in as a drive.
        {{"jam", 173, {speed_kind::none, error_kind::scatter_20_50}}, 0.04},
        {{"jam", 185, {speed_kind::none, error_kind::scatter_20_50}}, 0.07},
        // The same receiver at stops in the jam: as the reach grew over the seconds its scatter was held, a fix 32 m
        // off was taken in and kept at the speed it read; the next fixes settled about the stop, and the stand read
        // there was told since the settle alone, so the fix stayed with its way back (1,274 m against 1,127).
        {{"jam", 128, {speed_kind::none, error_kind::scatter_20_50}}, 0.06},
        // And a fix of the scatter 30-42 m back from the crawl, kept at the speed the positions read with it, judged on
        // its way: over the 6 s between the middles of its stretch and the one before, its turn about was within the
        // tyres' grip at a crawl, though no car that turns so is that far back (1,274 m against 1,124).
        {{"jam", 127, {speed_kind::none, error_kind::scatter_20_50}}, 0.03},
        // And a fix of the scatter 48 m off, taken in as the reach grew over four near misses held before it: the
        // line through the crawl and its own hop read a drive that its stretch matched, so it passed as on its way,
        // and the stand told later left it with its way back (1,362 m against 1,165).
        {{"jam", 72, {speed_kind::none, error_kind::scatter_20_50}}, 0.05},
        // And at a stop braked to from 40 km/h: the scatter's first fix lay 28 m on, ahead of the car, and the next 9 m
        // further in line. The positions read a drive at 36 km/h, which the second stretch matched but not the first;
        // the second passed as on its way, and the stand told later left both with their way back (1,230 m against
        // 1,118).
        {{"jam", 69, {speed_kind::none, error_kind::scatter_20_50}}, 0.05},
        // And at the parking manoeuvre's stop: three fixes of the scatter that settled lay in a line, read afresh as a
        // drive at 50 km/h; the last passed as on its way, and the stand told later left it and the one before with
        // their way back (691 m against 596).
        {{"parking", 109, {speed_kind::none, error_kind::scatter_20_50}}, 0.05},
        // And begun at the manoeuvre's start, the car standing: the ride's first place was the stand's first fix, 49 m
        // off, and the drive-off was measured from there, 90 m for 43 driven (683 m against 599). The ride's end
        // still counts a fix the scatter came back with a second before it.
        {{"parking", 51, {speed_kind::none, error_kind::scatter_20_50}}, 0.07},
        // The same start with a receiver that says 0.00 as the car drives: nothing the receiver reported moved the
        // first place, 38 m back and 26 m to the side, and the drive-off was measured from there (658 m against 591).
        // Only
        // the positions tell that drive-off, as they do without speed.
        {{"parking", 77, {speed_kind::zero_while_moving, error_kind::scatter_20_50}}, 0.05},
    };
    for (const auto& [b, share] : rides) {
        const outcome reference = perfectly_priced(b);
        const outcome got = priced(b);
        EXPECT_NEAR(got.distance, reference.distance, reference.distance * share) << text_of(b);
    }
}

// A standing receiver's Doppler speed passes 2.5 km/h at one fix now and then, at a place of its scatter, wander or
// drift: the car does not drive off at it, and the stand gathers no metre. The trial's first ride gathered 12.6, 9.8
// and 10.2 m a minute at its stops: each such fix was held to the metres the speeds drove since the last kept point,
// which still held those the car drove to its stand, and kept up to 9 m from there.
TEST_F(bench_pricing, one_fix_whose_speed_drives_off_a_stand_moves_no_place) {
    const bench_ride rides[] = {
        {"trial_first_ride", 159, {speed_kind::doppler, error_kind::scatter_3_10}},
        {"trial_first_ride", 101, {speed_kind::doppler, error_kind::wander}},
        {"trial_first_ride", 1, {speed_kind::doppler, error_kind::drift}},
    };
    for (const bench_ride& b : rides) {
        EXPECT_LT(priced(b).standing_m_a_minute, 1.0) << text_of(b);
    }
}

// A receiver without speed whose fixes scatter 2-3 m about a car that crawls through a jam at 3-8 km/h: its positions
// read the crawl as a stand, so no fix in ten minutes kept a point, and the one stretch to the fix that drove off
// priced the jam's minutes at that fix's 20 km/h and more, as distance. No standing receiver's fixes stray 100 m from
// where the car stood: past that the car crept there, and its minutes are priced.
TEST_F(bench_pricing, a_crawl_read_as_standing_is_charged_its_minutes) {
    const receiver model{speed_kind::none, error_kind::independent_2_3};
    for (uint32_t seed = 1; seed <= seed_count(); ++seed) {
        const route r = jam(seed, 0.0);
        const outcome reference = perfectly_priced(r, seed, L"R1");
        const outcome got = price(r, received(r, model, seed), L"A1");
        EXPECT_GE(got.total, trial_tariff.base + reference.time_cost * 0.98 - 0.01)
            << "seed " << seed << ": time cost " << got.time_cost << " against " << reference.time_cost;
    }
}

// The same receiver, its fixes 1-3 m off, through the jam's crawls and stops: its positions read them as one stand.
// Each fix took back the point kept before it and, past standing_reach_m from the stand's place, was kept in its
// place: one stretch of ten minutes and 540 m (seed 55), priced at the 0 km/h its positions read over their last
// seconds, wholly as time. From perfect fixes its minutes are shared with distance at the speed the car crept
// (140.69 against 132.78, 140.25 against 131.67). The program restarted in the crawl resumes it from its dump, the
// place kept there with the speed its stretch was priced at, and prices the ride as the one that ran through.
TEST_F(bench_pricing, a_crawl_read_as_standing_is_priced_at_the_speed_it_crept) {
    const bench_ride rides[] = {
        {"jam", 55, {speed_kind::none, error_kind::independent_1_2}},
        {"jam", 95, {speed_kind::none, error_kind::independent_2_3}},
    };
    for (const bench_ride& b : rides) {
        const outcome reference = perfectly_priced(b);
        const outcome through = priced(b);
        EXPECT_NEAR(through.total, reference.total, reference.total * 0.05) << text_of(b);
        const ride rows = received(route_named(b.route, b.seed), b.model, b.seed);
        const double resumed = resumed_after_restart(rows, 400, trial_tariff).total; // in the crawl
        EXPECT_NEAR(resumed, through.total, through.total * 0.002) << text_of(b);
    }
}

// The reference itself, from perfect fixes taken later in the second: a stand is priced at the speed of the fix that
// closes it, and which fix that is, and at what speed, turns on where the car stood between two fixes. No receiver
// can price a ride closer to the reference than the perfect one taken a fraction of a second later: per route, the
// median and the worst of the sum and the distance against the reference. The medians hold to 1 %.
TEST_F(bench_pricing, perfect_fixes_taken_later_in_the_second_price_alike_on_the_median) {
    std::vector<double> all_sums, all_distances;
    for (const route_kind& kind : routes) {
        if (!route_wanted(kind.name)) {
            continue;
        }
        std::vector<double> sums, distances;
        for (uint32_t seed = 1; seed <= seed_count(); ++seed) {
            // A twentieth of a second is the car's step.
            const double late_s = std::round(seeded_noise(seed * 31u + 5u).between(0.05, 0.95) * 20.0) / 20.0;
            const outcome reference = perfectly_priced(kind.make(seed, 0.0), seed, L"R1");
            const outcome got = perfectly_priced(kind.make(seed, late_s), seed, L"A1");
            sums.push_back(got.total / reference.total);
            distances.push_back(reference.distance > 0.0 ? got.distance / reference.distance : 1.0);
        }
        std::printf("bench: perfect fixes later in the second, %-26s sum median %.4f worst %.4f  distance median "
                    "%.4f worst %.4f\n",
                    kind.name, median(sums), worst(sums), median(distances), worst(distances));
        all_sums.insert(all_sums.end(), sums.begin(), sums.end());
        all_distances.insert(all_distances.end(), distances.begin(), distances.end());
    }
    EXPECT_NEAR(median(all_sums), 1.0, 0.01);
    EXPECT_NEAR(median(all_distances), 1.0, 0.01);
}

std::vector<receiver> receivers() {
    std::vector<receiver> out;
    for (const speed_kind speed : {speed_kind::exact, speed_kind::doppler, speed_kind::standing_knot,
                                   speed_kind::zero_while_moving, speed_kind::none, speed_kind::rmc_every_5_s}) {
        for (const error_kind error :
             {error_kind::none, error_kind::held, error_kind::independent_1_2, error_kind::independent_2_3,
              error_kind::wander, error_kind::scatter_3_10, error_kind::scatter_20_50, error_kind::drift}) {
            out.push_back({speed, error});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(receivers, receiver_bench_test, ::testing::ValuesIn(receivers()),
                         [](const auto& info) { return model_name(info.param); });

} // namespace
} // namespace zel::gps::testing
