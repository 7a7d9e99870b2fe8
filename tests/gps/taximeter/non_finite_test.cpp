// Locations and dumps that carry NaN or an infinity, as a broken receiver or a damaged file gives them, and
// locations beyond a pole or the date line, as any source may give them: the location is dropped with one log
// line and the ride is priced as if it had never come; a dump holding NaN or an infinity is refused.
#include "gps/taximeter/tax_dump.h"
#include "tests/gps/taximeter/taximeter_fixture.h"
#include "tests/support/log_capture.h"

#include <cmath>
#include <functional>
#include <limits>

namespace zel::gps::testing {
namespace {

// Quiet NaN and positive infinity; a static_cast to float keeps them NaN and infinite, so the same
// constants spoil the float speed and accuracy fields too.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_value = std::numeric_limits<double>::infinity();

// One way to ruin a location: the name goes into failure messages, and spoil overwrites fields of
// a location in place.
struct spoilt_field {
    const char* name;
    std::function<void(location&)> spoil;
};

// Builds a fresh list on each call, so each test and each placement spoils its own copies.
std::vector<spoilt_field> spoilt_fields() {
    return {
        {"latitude NaN", [](location& l) { l.latitude = nan_value; }},
        {"latitude +inf", [](location& l) { l.latitude = inf_value; }},
        {"latitude -inf", [](location& l) { l.latitude = -inf_value; }},
        {"longitude NaN", [](location& l) { l.longitude = nan_value; }},
        {"longitude +inf", [](location& l) { l.longitude = inf_value; }},
        {"speed NaN", [](location& l) { l.speed = static_cast<float>(nan_value); }},
        {"speed +inf", [](location& l) { l.speed = static_cast<float>(inf_value); }},
        {"speed -inf", [](location& l) { l.speed = static_cast<float>(-inf_value); }},
        {"accuracy NaN", [](location& l) { l.accuracy = static_cast<float>(nan_value); }},
        {"accuracy -inf", [](location& l) { l.accuracy = static_cast<float>(-inf_value); }},
        {"everything NaN",
         [](location& l) {
             // Chained assignment: both coordinates get NaN, then both float fields do.
             l.latitude = l.longitude = nan_value;
             l.speed = l.accuracy = static_cast<float>(nan_value);
         }},
    };
}

// Where the spoilt location falls in a ride: the rides before and after it, and its second.
struct placement {
    const char* name;
    ride before;
    // The spoilt location's second since the ride's start, turned into a millisecond timestamp by
    // expect_dropped.
    int64_t at_s;
    ride after;
};

std::vector<placement> placements() {
    return {
        {"first fix", {}, 1, steady(2, 20, 10, 10, 10)},
        {"mid-ride", steady(1, 10, 0, 10, 10), 11, steady(12, 20, 110, 10, 10)},
        // A long outage makes the jump test let through what half the earth away would be.
        {"after an outage", steady(1, 10, 0, 10, 10), 1000, steady(1001, 1010, 100, 10, 10)},
    };
}

// Prices both distance and time, so a dropped location that still leaked into either the distance
// or the clock would move cost_distance or cost_time.
const tariff_recipe split_tariff{.per_km = 10, .per_minute = 60, .downtime_per_minute = 60};

struct ride_figures {
    size_t points;
    float distance;
    uint64_t charged;
    float total;
    float time_cost;
    float distance_cost;
};

class non_finite_test : public taximeter_test {
protected:
    // Moves the fixture clock to end_s before recompute, so the clean and the spoilt ride are
    // priced at the same second and their time costs can be compared.
    ride_figures figures_at(taximeter& meter, int64_t end_s) {
        set_time(end_s);
        meter.recompute();
        return {meter.points().size(), meter.distance(),  meter.charged_distance(),
                meter.cost_total(),    meter.cost_time(), meter.cost_distance()};
    }

    void expect_dropped(const std::vector<spoilt_field>& fields);

    // Counts occurrences of what in text; the search resumes one character past each hit, so
    // overlapping hits are counted too.
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }
};

void expect_same(const ride_figures& got, const ride_figures& want, const std::string& where) {
    EXPECT_EQ(got.points, want.points) << where;
    // Checks finiteness first, so a NaN or infinite figure shows as such rather than only as a
    // failed near-comparison.
    EXPECT_TRUE(std::isfinite(got.distance) && std::isfinite(got.total)) << where;
    EXPECT_NEAR(got.distance, want.distance, 1e-3) << where;
    // Points and charged distance are compared exactly; the float figures within 1e-3.
    EXPECT_EQ(got.charged, want.charged) << where;
    EXPECT_NEAR(got.total, want.total, 1e-3) << where;
    EXPECT_NEAR(got.time_cost, want.time_cost, 1e-3) << where;
    EXPECT_NEAR(got.distance_cost, want.distance_cost, 1e-3) << where;
}

// Each spoilt location at each placement: dropped with one log line, the ride's figures as without it, and
// the dump written afterwards resumes with numbers.
void non_finite_test::expect_dropped(const std::vector<spoilt_field>& fields) {
    for (const placement& place : placements()) {
        const int64_t end_s = place.after.back().at_s;
        // Figures of the same ride with no spoilt location, played in one go and priced at the
        // same end second.
        ride_figures clean{};
        {
            taximeter meter;
            start(meter, split_tariff);
            play(meter, place.before + place.after);
            clean = figures_at(meter, end_s);
            meter.stop();
        }
        // Without distance, matching the clean figures would prove nothing about distance being
        // left untouched.
        ASSERT_GT(clean.distance, 0.0f) << place.name;

        for (const spoilt_field& field : fields) {
            const std::string where = std::string(place.name) + ", " + field.name;
            // Created before the meter so the drop line is captured; it stays alive for the
            // resumed meter as well.
            zel::test::log_capture log;
            {
                taximeter meter;
                start(meter, split_tariff);
                play(meter, place.before);
                set_time(place.at_s);
                // The timestamp is the placement's second in milliseconds after ride_start_ms, so
                // the bad fix falls between the before and after rides.
                location bad = location_at(5000, 10, 5, static_cast<uint64_t>(ride_start_ms + place.at_s * 1000));
                field.spoil(bad);
                meter.on_location(bad);
                // Cost must already be finite right after the bad location, not only once the ride
                // goes on.
                EXPECT_TRUE(std::isfinite(meter.cost_total())) << where;
                play(meter, place.after);
                expect_same(figures_at(meter, end_s), clean, where);
                // Exactly one line: a dropped location must be logged, and not again at each later
                // fix or recompute.
                EXPECT_EQ(count(log.text(), "location dropped"), 1u) << where;
            }
            // The dump holds only numbers, and a ride resumed from it prices with numbers.
            const std::string bytes = read_bytes(dump_file::path());
            // The dump read here was left by the spoilt ride's meter, whose block has already
            // closed.
            std::string error;
            EXPECT_TRUE(tax_dump::decode(bytes, &error)) << where << ": " << error;
            taximeter resumed;
            start(resumed, split_tariff);
            // start on a fresh meter must resume the points from that dump.
            EXPECT_FALSE(resumed.points().empty()) << where;
            const ride_figures after_restart = figures_at(resumed, end_s);
            EXPECT_TRUE(std::isfinite(after_restart.total) && std::isfinite(after_restart.distance)) << where;
            // A resumed ride may come out shorter than the clean one but never longer.
            EXPECT_LE(after_restart.distance, clean.distance + 1e-3f) << where;
            resumed.stop();
        }
    }
}

TEST_F(non_finite_test, a_location_that_is_not_a_number_is_dropped_and_the_ride_goes_on_as_without_it) {
    expect_dropped(spoilt_fields());
}

TEST_F(non_finite_test, a_location_beyond_a_pole_or_the_date_line_is_dropped_and_the_ride_goes_on_as_without_it) {
    expect_dropped({
        {"latitude 91.5", [](location& l) { l.latitude = 91.5; }},
        {"latitude -90.000001", [](location& l) { l.latitude = -90.000001; }},
        {"longitude 720", [](location& l) { l.longitude = 720.0; }},
        {"longitude 180.5", [](location& l) { l.longitude = 180.5; }},
        {"longitude -180.5", [](location& l) { l.longitude = -180.5; }},
        {"both far off",
         [](location& l) {
             l.latitude = 1.0e6;
             l.longitude = -1.0e9;
         }},
    });
}

// Spoils a value inside the dump itself rather than a live location.
TEST_F(non_finite_test, a_dump_holding_a_value_that_is_not_a_number_is_refused) {
    tax_dump good;
    good.order_id = u"A1";
    good.start_time = ride_start_ms;
    for (int i = 0; i < 3; ++i) {
        // Three points; only the middle one, index 1, is spoilt below.
        good.points.push_back(location_at(i * 100.0, 36, 5, ride_start_ms + (i + 1) * 1000));
    }
    // The unspoilt dump decodes, so each later refusal comes from the spoilt value alone; nullptr
    // is passed when no error text is wanted.
    ASSERT_TRUE(tax_dump::decode(good.encode(), nullptr));

    for (const spoilt_field& field : spoilt_fields()) {
        // A copy per field, so each case spoils exactly one value of its own.
        tax_dump spoilt = good;
        field.spoil(spoilt.points[1]);
        const std::string bytes = spoilt.encode();
        EXPECT_FALSE(tax_dump::decode(bytes, nullptr)) << field.name;

        zel::test::log_capture log;
        // The spoilt bytes become the dump file that start reads next.
        write_bytes(dump_file::path(), bytes);
        taximeter meter;
        start(meter, split_tariff);
        // A refused dump leaves the meter with no points, and the log names the ignored file.
        EXPECT_TRUE(meter.points().empty()) << field.name;
        EXPECT_NE(log.text().find("tax_dump.bin ignored"), std::string::npos) << field.name;
        set_time(30);
        // The ride still prices to a finite value after the refused dump.
        EXPECT_TRUE(std::isfinite(static_cast<float>(meter.recompute()))) << field.name;
        meter.stop();
    }
}

} // namespace
} // namespace zel::gps::testing
