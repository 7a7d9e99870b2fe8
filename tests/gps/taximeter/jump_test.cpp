// A receiver that jumps: rides with a fix off the road, a wrong first fix, a new place after a gap, and fast
// drives that are no jump, measured against the road driven; the running sum watched all the way. Then the
// jump filter's own states, and a ride that settled after a jump priced again from its dump.
#include "gps/taximeter/jump_filter.h"
#include "tests/gps/taximeter/taximeter_fixture.h"
#include "tests/support/log_capture.h"

#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace zel::gps::testing {
namespace {

// 10 a km and 60 a minute: a second of ride time costs 1, a kilometre 10.
const tariff_recipe both{.per_km = 10, .per_minute = 60};

// A second in a tunnel: the receiver's reading is not accurate, so nothing is kept, but time goes on.
ride tunnel(int64_t from_s, int64_t to_s, double north_m) {
    ride rows;
    for (int64_t t = from_s; t <= to_s; ++t) {
        rows.push_back(fix_at(t, north_m, 0, 50.0f));
    }
    return rows;
}

struct jump_case {
    const char* name;
    ride rows;
    double road_m;    // the road driven, as the ride would measure it without the jump
    double tolerance; // a share of road_m
    float max_rise;   // the most the running sum may rise at one row
};

constexpr double kmh_150 = 150.0 / 3.6; // metres a second
constexpr double kmh_200 = 200.0 / 3.6;

std::vector<jump_case> jump_cases() {
    // At 36 km/h for a minute: 590 m from the first fix, one fix at second 30 off the road, east of it.
    auto off_the_road = [](double east_m) {
        return steady(1, 29, 0, 10, 36) + fix_off(30, 290, east_m, 36) + steady(31, 60, 300, 10, 36);
    };
    return {
        {"fix_5_km_off_at_36_kmh", off_the_road(5000), 590, 0.01, 2},
        {"fix_300_m_off_at_36_kmh", off_the_road(300), 590, 0.01, 2},
        // Within a car's reach, but ten times the speed its fix reports.
        {"fix_100_m_off_at_36_kmh", off_the_road(100), 590, 0.01, 2},
        // A minute at a light, then one fix 5 km off that reports the speed its place implies from the fix a
        // second before (as a receiver that derives its speed from positions does), then the road: the time the
        // car stood adds nothing to that fix's reach.
        {"fix_5_km_off_after_a_minute_standing",
         steady(1, 30, 0, 10, 36) + steady(31, 90, 290, 0, 0) + fix_off(91, 290, 5000, 18000) +
             steady(92, 171, 300, 10, 36),
         1090, 0.01, 2},
        // Within a car's reach of the fix before, but reporting a speed no car reaches.
        {"fix_100_m_off_reporting_600_kmh",
         steady(1, 29, 0, 10, 36) + fix_off(30, 290, 100, 600) + steady(31, 60, 300, 10, 36), 590, 0.01, 2},
        {"drive_at_150_kmh", steady(1, 60, 0, kmh_150, 150), 59 * kmh_150, 0.01, 2},
        {"drive_at_200_kmh", steady(1, 60, 0, kmh_200, 200), 59 * kmh_200, 0.01, 2},
        // A cold start: the first fix 50 km off, then two minutes of the road; the road is measured from its
        // first fix.
        {"first_fix_50_km_off", ride{fix_off(1, 0, 50000, 0)} + steady(2, 121, 0, 10, 36), 1190, 0.05, 2},
        // Two minutes in a tunnel, 2 km further on: a car's drive, charged as ever (at once, as ever).
        {"resume_after_120_s_gap_2_km_on",
         steady(1, 60, 0, 10, 36) + tunnel(61, 180, 590) + steady(181, 240, 2590, 10, 36), 590 + 2000 + 590, 1e-6, 21},
        // Five seconds without a fix, then 2 km on, and the receiver stays there: no car drives that in six
        // seconds, so the ride goes on from the new place without the jump (the gap's own 60 m are unknown).
        {"fix_2_km_on_after_5_s_gap_settles",
         steady(1, 30, 0, 10, 36) + tunnel(31, 35, 290) + steady(36, 90, 2350, 10, 36), 290 + 540, 0.01, 2},
    };
}

class jump_test : public taximeter_test, public ::testing::WithParamInterface<jump_case> {};

TEST_P(jump_test, the_road_is_measured_and_the_jump_is_not) {
    const jump_case& c = GetParam();
    zel::test::log_capture log;
    taximeter meter;
    start(meter, both);
    const float total = play_watching_the_sum(meter, c.rows, c.max_rise);
    set_time(c.rows.back().at_s);
    EXPECT_NEAR(meter.recompute(), total, 1.5); // the second since the last fix
    const double allowed = c.road_m * c.tolerance;
    EXPECT_NEAR(meter.distance(), c.road_m, allowed);
    // Every stretch at 20 km/h or more: charged by distance, in full.
    EXPECT_NEAR(static_cast<double>(meter.charged_distance()), c.road_m, allowed + 1.0);
    EXPECT_NEAR(meter.cost_distance(), c.road_m * 0.01, allowed * 0.01 + 0.01);
}

INSTANTIATE_TEST_SUITE_P(rides, jump_test, ::testing::ValuesIn(jump_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The bill's taximeter, and the program after a restart, price the ride from the dump: a ride that settled at a
// new place is measured there as it was measured live, without the jump.
TEST_F(taximeter_test, a_ride_that_settled_after_a_jump_is_measured_the_same_from_its_dump) {
    taximeter meter;
    start(meter, both);
    play(meter,
         ride{fix_off(1, 0, 20000, 0)} + steady(2, 30, 0, 10, 36) + tunnel(31, 35, 290) + steady(36, 60, 2350, 10, 36));
    // A standing fix six seconds on: the dump written before it holds every kept point.
    play(meter, steady(66, 66, 2590, 0, 0));
    const double live = meter.distance();
    ASSERT_NEAR(live, 280 + 240, 1e-6);
    taximeter bill;
    start(bill, both);
    set_time(66);
    bill.recompute();
    EXPECT_EQ(bill.points().size(), meter.points().size());
    EXPECT_DOUBLE_EQ(bill.distance(), live);
    EXPECT_FLOAT_EQ(bill.cost_distance(), meter.cost_distance());
}

// An accurate fix the given metres north and east of the ride's start, the given seconds after it, with its
// reported speed (none: a receiver that reports no speed).
taximeter_point filter_fix(int64_t second, double north_m, double east_m, std::optional<float> speed) {
    taximeter_point p;
    p.latitude = latitude_at(north_m);
    p.longitude = longitude_at(east_m);
    p.speed = speed.value_or(0.0f);
    p.speed_reported = speed.has_value();
    p.accuracy = 5;
    p.delivery_time = static_cast<uint64_t>(ride_start_ms + second * 1000);
    return p;
}

// A fix through the filter, with how many fixes it hands to the ride and how many it holds after.
struct filter_step {
    const char* what;
    taximeter_point fix;
    size_t taken;
    size_t held;
};

// Walks the filter through the steps, each fix judged against the last one taken (the step's own, when any);
// gives that last one.
std::optional<taximeter_point> walk(jump_filter& filter, std::span<const filter_step> steps) {
    std::optional<taximeter_point> last;
    for (const filter_step& s : steps) {
        const std::span<const taximeter_point> taken = filter.admit(s.fix, last ? &*last : nullptr);
        EXPECT_EQ(taken.size(), s.taken) << s.what;
        EXPECT_EQ(filter.held(), s.held) << s.what;
        if (!taken.empty()) {
            EXPECT_EQ(taken.back().delivery_time, s.fix.delivery_time) << s.what;
            last = taken.back();
        }
    }
    return last;
}

// A fix of a receiver without speed, the given metres north and east of the ride's start, the given seconds after it.
taximeter_point fix_without_speed(int64_t second, double north_m, double east_m) {
    return filter_fix(second, north_m, east_m, std::nullopt);
}

constexpr double crawl_m_s = 5.0 / 3.6;
constexpr double crawl_stop_m = 5 * crawl_m_s;

// A receiver without speed about a car that crawls north at 5 km/h from the ride's start and stops 5 s later,
// crawl_stop_m (7 m) on; then the steps given.
std::vector<filter_step> after_a_crawl_to_a_stop(std::initializer_list<filter_step> then) {
    std::vector<filter_step> steps{
        {"the first", fix_without_speed(1, 0, 0), 1, 0},
        {"crawls at 5 km/h", fix_without_speed(2, crawl_m_s, 0), 1, 0},
        {"crawls", fix_without_speed(3, 2 * crawl_m_s, 0), 1, 0},
        {"crawls", fix_without_speed(4, 3 * crawl_m_s, 0), 1, 0},
        {"crawls", fix_without_speed(5, 4 * crawl_m_s, 0), 1, 0},
        {"stops", fix_without_speed(6, crawl_stop_m, 0), 1, 0},
    };
    steps.insert(steps.end(), then);
    return steps;
}

// The filter's states as its table gives them, each step with what it hands to the ride.
TEST(jump_filter, walks_its_states) {
    auto fix = [](int64_t second, double north_m, double east_m = 0.0) {
        return filter_fix(second, north_m, east_m, 36.0f);
    };
    const filter_step steps[] = {
        {"nothing kept yet: taken", fix(1, 0), 1, 0},
        {"fits: taken", fix(2, 10), 1, 0},
        {"5 km off: held", fix(3, 20, 5000), 0, 1},
        {"back on the road: taken, the held one dropped", fix(4, 30), 1, 0},
        {"2 km on: held", fix(5, 2040), 0, 1},
        {"50 km on, beyond a car's reach of the held one: held alone", fix(6, 50000), 0, 1},
        {"settling at 50 km: second", fix(7, 50010), 0, 2},
        {"third", fix(8, 50020), 0, 3},
        {"fourth", fix(9, 50030), 0, 4},
        {"fifth: all five taken", fix(10, 50040), 5, 0},
        {"fits the new place: taken", fix(11, 50050), 1, 0},
    };
    zel::test::log_capture log;
    jump_filter filter;
    const std::optional<taximeter_point> last = walk(filter, steps);
    ASSERT_TRUE(last);
    EXPECT_EQ(jump_filter::settle_fixes, 5u);
    filter.admit(fix(12, 90000), &*last);
    EXPECT_EQ(filter.held(), 1u);
    filter.clear();
    EXPECT_EQ(filter.held(), 0u);
    // One line for each jump dropped and for the place settled at.
    EXPECT_NE(log.text().find("dropped, the receiver jumped 5000 m in 1 s"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("settled at a new place"), std::string::npos) << log.text();
}

// A receiver without speed through the filter: each fix taken comes out with the speed its positions imply, a
// car that drives off from a stand is seen a fix late and taken with the speed it drove off with, a spike while
// driving is held and dropped as with a reported speed.
TEST(jump_filter, reads_the_speed_of_a_receiver_without_one) {
    auto fix = [](int64_t second, double north_m, double east_m = 0.0) {
        return filter_fix(second, north_m, east_m, std::nullopt);
    };
    struct step {
        const char* what;
        taximeter_point fix;
        size_t taken;
        size_t held;
        float kmh; // the speed of the last fix taken
    };
    const step steps[] = {
        {"the first: no speed known yet", fix(1, 0), 1, 0, 0},
        {"standing", fix(2, 0), 1, 0, 0},
        {"standing", fix(3, 0), 1, 0, 0},
        {"standing", fix(4, 0), 1, 0, 0},
        {"drives off at 40 km/h: beyond a standing receiver's reach, held", fix(5, 11.11), 0, 1, 0},
        {"goes on at 40 km/h: both taken, at 40 km/h", fix(6, 22.22), 2, 0, 40},
        {"at 40 km/h", fix(7, 33.33), 1, 0, 40},
        {"at 40 km/h", fix(8, 44.44), 1, 0, 40},
        {"120 m off the road: held", fix(9, 55.55, 120), 0, 1, 40},
        {"back on the road: taken, the spike dropped", fix(10, 66.66), 1, 0, 40},
        {"stops", fix(11, 66.66), 1, 0, 0},
        {"standing", fix(12, 66.66), 1, 0, 0},
        {"standing", fix(13, 66.66), 1, 0, 0},
        {"standing", fix(14, 66.66), 1, 0, 0},
        {"standing", fix(15, 66.66), 1, 0, 0},
        {"standing", fix(16, 66.66), 1, 0, 0},
        {"drives off at 30 km/h: within reach, but off the stand: waits for the next", fix(17, 74.99), 0, 0, 0},
        {"goes on at 30 km/h: both taken, at 30 km/h", fix(18, 83.32), 2, 0, 30},
    };
    zel::test::log_capture log;
    jump_filter filter;
    std::optional<taximeter_point> last;
    for (const step& s : steps) {
        const std::span<const taximeter_point> taken = filter.admit(s.fix, last ? &*last : nullptr);
        EXPECT_EQ(taken.size(), s.taken) << s.what;
        EXPECT_EQ(filter.held(), s.held) << s.what;
        if (!taken.empty()) {
            EXPECT_EQ(taken.back().delivery_time, s.fix.delivery_time) << s.what;
            EXPECT_NEAR(taken.back().speed, s.kmh, 0.5) << s.what;
            for (const taximeter_point& p : taken) {
                EXPECT_FALSE(p.speed_reported) << s.what;
            }
            last = taken.back();
        }
    }
    EXPECT_NE(log.text().find("dropped, the receiver jumped 121 m"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("settled"), std::string::npos) << log.text();
}

// A receiver without speed that jumps tens of metres about a standing car: a jump's seconds count at the speed the
// car was seen at alone, so the fix that lands within reach of the stand by the time held alone is held too, and the
// stand's own fix drops them all. A fix held as a near miss (within the wander of both fixes) lets the reach grow on:
// the car driving off.
TEST(jump_filter, the_seconds_of_a_jump_widen_no_reach_without_speed) {
    auto fix = [](int64_t second, double north_m, double east_m = 0.0) {
        return filter_fix(second, north_m, east_m, std::nullopt);
    };
    const filter_step steps[] = {
        {"the first", fix(1, 0), 1, 0},
        {"standing", fix(2, 0), 1, 0},
        {"standing", fix(3, 0), 1, 0},
        {"standing", fix(4, 0), 1, 0},
        {"40 m east in a second: held", fix(5, 0, 40), 0, 1},
        {"45 m west: held", fix(6, 0, -45), 0, 2},
        {"24 m north, 25 m by the margin of three seconds: held", fix(7, 24), 0, 3},
        {"back at the stand: taken, the three dropped", fix(8, 0), 1, 0},
        {"standing", fix(9, 0), 1, 0},
        {"10 m on in a second: held, a near miss", fix(10, 10), 0, 1},
        {"15 m on in two seconds: within the margin of two seconds, taken", fix(11, 15), 1, 0},
        {"goes on: taken", fix(12, 22.5), 1, 0},
    };
    zel::test::log_capture log;
    jump_filter filter;
    walk(filter, steps);
    EXPECT_NE(log.text().find("3 location(s) dropped, the receiver jumped 40 m in 1 s"), std::string::npos)
        << log.text();
}

// A receiver without speed that scatters 20-50 m about a standing car settles at a place of its scatter now and then.
// Two of its fixes that go on from there at one velocity, the second still within the scatter, are no car driving
// off yet: taken, their speed read from the stand let the next fixes of the scatter in as a drive, hundreds of metres
// a minute. A third that goes on as well is a car driving off.
TEST(jump_filter, a_scatter_that_lines_up_drives_off_no_stand) {
    auto fix = [](int64_t second, double north_m, double east_m) {
        return filter_fix(second, north_m, east_m, std::nullopt);
    };
    const filter_step steps[] = {
        {"the first", fix(1, 0, 0), 1, 0},
        {"standing", fix(2, 0, 0), 1, 0},
        {"standing", fix(3, 0, 0), 1, 0},
        {"30 m north: held", fix(4, 30, 0), 0, 1},
        {"30 m east: held", fix(5, 0, 30), 0, 2},
        {"30 m south: held", fix(6, -30, 0), 0, 3},
        {"30 m west: held", fix(7, 0, -30), 0, 4},
        {"30 m north-east: settled there, all five taken", fix(8, 21, 21), 5, 0},
        {"15 m on towards the middle: held", fix(9, 10.5, 10.5), 0, 1},
        {"on as far again, at the middle of the scatter: held", fix(10, 0, 0), 0, 2},
        {"on as far again: a drive-off, all three taken", fix(11, -10.5, -10.5), 3, 0},
    };
    zel::test::log_capture log;
    jump_filter filter;
    walk(filter, steps);
}

// The same receiver about a car that stopped from a crawl: its positions still read the crawl, and two fixes of the
// scatter 25 m off, one a second, go on at one velocity as a car driving off would. No car the positions read at
// 5 km/h is seen a second later 25 m on: no drive-off, however the next lines up. Taken, their speed of 90 km/h let
// the stand's scatter in as a drive, hundreds of metres at a stop.
TEST(jump_filter, a_scatter_that_lines_up_drives_off_no_crawl) {
    const std::vector<filter_step> steps = after_a_crawl_to_a_stop({
        {"25 m east: held", fix_without_speed(7, crawl_stop_m, 25), 0, 1},
        {"25 m on east: held", fix_without_speed(8, crawl_stop_m, 50), 0, 2},
        {"back at the stop: taken, the two dropped", fix_without_speed(9, crawl_stop_m, 0), 1, 0},
    });
    zel::test::log_capture log;
    jump_filter filter;
    walk(filter, steps);
}

// The same receiver about a car that stopped from a crawl: two fixes of its scatter are held, and a third, 30 m off,
// fits as the reach grows over their seconds and is taken in; then the steps given.
std::vector<filter_step> after_the_scatter_came_back(std::initializer_list<filter_step> then) {
    std::vector<filter_step> steps = after_a_crawl_to_a_stop({
        {"25 m east: held", fix_without_speed(7, crawl_stop_m, 25), 0, 1},
        {"30 m west: held", fix_without_speed(8, crawl_stop_m, -30), 0, 2},
        {"30 m north, within the reach of three seconds: taken", fix_without_speed(9, crawl_stop_m + 30, 3), 1, 0},
    });
    steps.insert(steps.end(), then);
    return steps;
}

// The fix the scatter came back with is marked so (the speed read with it is its own hop's, and vouches for no
// stretch); the fix after it fits at once and is not.
TEST(jump_filter, a_fix_taken_as_the_receiver_came_back_is_marked) {
    const std::vector<filter_step> steps = after_the_scatter_came_back({});
    zel::test::log_capture log;
    jump_filter filter;
    const std::optional<taximeter_point> came_back = walk(filter, steps);
    ASSERT_TRUE(came_back.has_value());
    EXPECT_EQ(came_back->came_back, 1);
    const std::span<const taximeter_point> next =
        filter.admit(fix_without_speed(10, crawl_stop_m + 36, 3), &*came_back);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.front().came_back, 0);
}

// The scatter came back so, and the next fix, close by, reads a drive with the crawl; the fixes after it jump about the
// stop and settle there. The stand they read is told since the fixes the speed was read from before the jump:
// the ride takes back the hops it kept since, as it would had the receiver not jumped (told since the settle alone,
// a fix of the scatter stayed in the ride with its way back).
TEST(jump_filter, a_stand_settled_at_is_told_since_before_the_jump) {
    const std::vector<filter_step> steps = after_the_scatter_came_back({
        {"6 m on north: taken, the line through the crawl read as a drive at 23 km/h",
         fix_without_speed(10, crawl_stop_m + 36, 3), 1, 0},
        {"40 m west: held", fix_without_speed(11, crawl_stop_m, -40), 0, 1},
        {"35 m south: held", fix_without_speed(12, crawl_stop_m - 35, 0), 0, 2},
        {"35 m west: held", fix_without_speed(13, crawl_stop_m, -35), 0, 3},
        {"28 m south-west: held", fix_without_speed(14, crawl_stop_m - 20, -20), 0, 4},
        {"32 m west-south-west: settled there, all five taken", fix_without_speed(15, crawl_stop_m - 10, -30), 5, 0},
    });
    zel::test::log_capture log;
    jump_filter filter;
    const std::optional<taximeter_point> last = walk(filter, steps);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->speed, 0.0f);
    EXPECT_NE(last->speed_told_since, 0u);
    EXPECT_LT(last->speed_told_since, steps[6].fix.delivery_time); // before the first fix held
    EXPECT_NE(log.text().find("settled at a new place"), std::string::npos) << log.text();
}

} // namespace
} // namespace zel::gps::testing
