// The taximeter's lines about a misbehaving receiver: each kind at most once a minute, the times held back told
// within their own ride (by the next line of the kind, or at the ride's end at the latest, or as the program ends
// mid-ride), and a new ride counting afresh. One table over every kind.
#include "tests/gps/taximeter/taximeter_fixture.h"
#include "tests/support/log_capture.h"

#include <functional>
#include <limits>
#include <set>
#include <string>

namespace zel::gps::testing {
namespace {

using zel::test::count_of;

struct line_kind {
    const char* name;
    const char* line;  // a part of the kind's line
    const char* what;  // what its count tells
    const char* ended; // what the ride's end tells of the times held back
    // The fix of a car driving north at 36 km/h at second t, the receiver misbehaving once at each of the seconds
    // given.
    std::function<event(int64_t t, const std::set<int64_t>& seconds)> fix;
};

bool at(const std::set<int64_t>& seconds, int64_t t) {
    return seconds.count(t) != 0;
}

// How many of the seconds lie before t, each one starting the receiver's stay at the other place.
size_t toggles_before(const std::set<int64_t>& seconds, int64_t t) {
    size_t n = 0;
    for (const int64_t s : seconds) {
        n += s <= t ? 1 : 0;
    }
    return n;
}

const line_kind kinds[] = {
    {"jumped_and_came_back", "the receiver jumped", "jumps", "jumps of the receiver",
     [](int64_t t, const std::set<int64_t>& s) {
         return at(s, t) ? fix_off(t, 10.0 * t, 5000, 36) : fix_at(t, 10.0 * t, 36);
     }},
    // The receiver moves to a place 5 km east at each second given and stays there, or back to the road: it
    // settles there five fixes later.
    {"settled_at_a_new_place", "the receiver settled at a new place", "settlings", "new places the receiver settled at",
     [](int64_t t, const std::set<int64_t>& s) {
         return toggles_before(s, t) % 2 == 1 ? fix_off(t, 10.0 * t, 5000, 36) : fix_at(t, 10.0 * t, 36);
     }},
    {"not_a_number", "location dropped, not a number", "locations", "locations dropped as not a number",
     [](int64_t t, const std::set<int64_t>& s) {
         return fix_at(t, at(s, t) ? std::numeric_limits<double>::quiet_NaN() : 10.0 * t, 36);
     }},
    {"no_place_on_the_earth", "location dropped, no place on the earth", "locations",
     "locations dropped as no place on the earth",
     [](int64_t t, const std::set<int64_t>& s) { return fix_at(t, at(s, t) ? 1e8 : 10.0 * t, 36); }},
};

class receiver_lines_test : public taximeter_test, public ::testing::WithParamInterface<line_kind> {
protected:
    ride drive(int64_t seconds, const std::set<int64_t>& misbehaving) {
        ride rows;
        for (int64_t t = 1; t <= seconds; ++t) {
            rows.push_back(GetParam().fix(t, misbehaving));
        }
        return rows;
    }
};

TEST_P(receiver_lines_test, at_most_once_a_minute_and_told_within_the_ride) {
    const line_kind& kind = GetParam();
    const std::string held_two = std::string("the ride ends; 2 ") + kind.ended;
    zel::test::log_capture log;
    {
        // The receiver misbehaves every ten seconds for two and a half minutes: a line at the first time and one
        // a minute after each line, each telling the times since the line before; the last two times are told
        // as the ride ends.
        std::set<int64_t> seconds;
        for (int64_t t = 10; t <= 150; t += 10) {
            seconds.insert(t);
        }
        taximeter meter;
        start(meter, trial_tariff, L"A1");
        play(meter, drive(160, seconds));
        const std::string during = log.text();
        EXPECT_EQ(count_of(during, kind.line), 3u) << during;
        EXPECT_EQ(count_of(during, std::string("6 ") + kind.what + " since the last line"), 2u) << during;
        EXPECT_EQ(count_of(during, held_two), 0u) << during;
        meter.stop();
        const std::string ended = log.text();
        EXPECT_EQ(count_of(ended, held_two), 1u) << ended;
    }
    const size_t lines_before = count_of(log.text(), kind.line);
    {
        // A new ride: its first time is logged at once, with nothing of the ride before.
        taximeter meter;
        start(meter, trial_tariff, L"A2");
        play(meter, drive(30, {10}));
        const std::string text = log.text();
        EXPECT_EQ(count_of(text, kind.line), lines_before + 1) << text;
        EXPECT_EQ(count_of(text, "since the last line"), 3u) << text;
        meter.stop();
        EXPECT_EQ(count_of(log.text(), "since the last line"), 3u) << log.text();
    }
}

TEST_P(receiver_lines_test, the_times_held_back_mid_ride_are_told_as_the_program_ends) {
    const line_kind& kind = GetParam();
    const std::string ends =
        std::string("taximeter: the program ends; 2 ") + kind.ended + ", not logged, since the last line\n";
    zel::test::log_capture log;
    taximeter meter;
    start(meter, trial_tariff, L"A1");
    // A line at the first time, the two after it held back within the minute; the program ends mid-ride.
    play(meter, drive(60, {10, 20, 30}));
    EXPECT_EQ(count_of(log.text(), kind.line), 1u) << log.text();
    log_limiter::close_all();
    const std::string ended = log.text();
    EXPECT_EQ(count_of(ended, ends), 1u) << ended;
    EXPECT_EQ(count_of(ended, "the program ends"), 1u) << ended;
    // Told once: neither a second end nor the ride's end tells them again.
    log_limiter::close_all();
    meter.stop();
    EXPECT_EQ(count_of(log.text(), "since the last line"), 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(kinds, receiver_lines_test, ::testing::ValuesIn(kinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zel::gps::testing
