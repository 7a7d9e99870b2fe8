// A standing car gathers no distance and no price: the trial's first ride (a three-minute stand at the pick-up, two
// traffic lights) with every stand scattered as the route receiver scatters it, with the waiting declared as the
// ride starts and without, from a receiver that reports its speed and from one that does not, against the same
// ride without the scatter: the distance, the sum and the waiting within the model's share, the distance not
// growing while the car stands at the pick-up, and a declared waiting staying on there.
#include "tests/gps/taximeter/route_ride.h"
#include "tests/gps/taximeter/seeded_noise.h"
#include "tests/gps/taximeter/taximeter_fixture.h"

#include <algorithm>
#include <string>

namespace zel::gps::testing {
namespace {

struct scatter_model {
    const char* name;
    const char* stand_words; // the route file's words after a stand's seconds (route_receiver.h)
    double share;            // of the unscattered ride's figures, either receiver's
    // The seconds of waiting a receiver without speed may differ by: its positions tell a stand a few seconds late.
    double waiting_s_no_speed;
};

const scatter_model models[] = {
    {"3_to_10_m", "scatter 3 10", 0.01, 2.0},
    {"20_to_50_m", "scatter 20 50", 0.03, 2.0},
    {"slow_drift", "drift 0.5 1.5", 0.01, 4.0},
};

struct scatter_case {
    scatter_model model;
    bool waiting;
    bool speed_reported;
};

std::vector<scatter_case> scatter_cases() {
    std::vector<scatter_case> cases;
    for (const scatter_model& model : models) {
        for (const bool waiting : {false, true}) {
            for (const bool reported : {true, false}) {
                cases.push_back({model, waiting, reported});
            }
        }
    }
    return cases;
}

class standing_scatter_test : public taximeter_test, public ::testing::WithParamInterface<scatter_case> {
public:
    struct figures {
        double total = 0;
        double distance = 0;
        uint64_t downtime_s = 0;
        double distance_standing = 0; // the most the ride screen showed while the car stood at the pick-up
        bool waiting_kept = true;     // a declared waiting stayed on while the car stood at the pick-up
    };

protected:
    figures price(const std::vector<nmea_tools::route_point>& route) {
        const scatter_case& c = GetParam();
        ride rows = route_ride(route, 3);
        if (!c.speed_reported) {
            rows = without_speed(rows);
        }
        if (c.waiting) {
            rows.insert(rows.begin(), action(event::begin_downtime, 0));
        }
        taximeter meter;
        start(meter, trial_tariff);
        figures out;
        for (const event& row : rows) {
            play(meter, {row});
            if (row.at_s <= pick_up_stand_s) {
                out.distance_standing = std::max(out.distance_standing, static_cast<double>(meter.distance()));
                out.waiting_kept = out.waiting_kept && meter.in_downtime() == c.waiting;
            }
        }
        set_time(rows.back().at_s);
        out.total = meter.recompute();
        out.distance = meter.distance();
        out.downtime_s = meter.downtime_seconds();
        meter.stop();
        return out;
    }

    // The route's first point and its stand of 180 s: the car has not moved up to this second.
    static constexpr int64_t pick_up_stand_s = 181;
};

std::string text_of(const char* name, const standing_scatter_test::figures& f) {
    return std::string(name) + ": " + std::to_string(f.total) + " for " + std::to_string(f.distance) + " m, waiting " +
           std::to_string(f.downtime_s) + " s, " + std::to_string(f.distance_standing) + " m while standing";
}

TEST_P(standing_scatter_test, a_scattered_stand_gives_the_figures_of_the_same_ride_without_it) {
    const scatter_case& c = GetParam();
    const figures clean = price(city_route());
    const figures scattered = price(city_route(c.model.stand_words, 7));
    const std::string both = text_of("scattered", scattered) + "; " + text_of("without scatter", clean);
    RecordProperty("figures", both);
    ASSERT_GT(clean.distance, 1700.0) << both;
    const double share = c.model.share;
    EXPECT_NEAR(scattered.distance, clean.distance, clean.distance * share) << both;
    EXPECT_NEAR(scattered.total, clean.total, clean.total * share) << both;
    EXPECT_NEAR(
        static_cast<double>(scattered.downtime_s), static_cast<double>(clean.downtime_s),
        std::max(c.speed_reported ? 2.0 : c.model.waiting_s_no_speed, static_cast<double>(clean.downtime_s) * share))
        << both;
    // A reported 0 keeps the distance where it is; positions that tell the stand late leave its hops out of the
    // distance shown until they tell it.
    EXPECT_EQ(scattered.distance_standing, 0.0) << both;
    EXPECT_TRUE(scattered.waiting_kept) << both;
}

INSTANTIATE_TEST_SUITE_P(rides, standing_scatter_test, ::testing::ValuesIn(scatter_cases()), [](const auto& info) {
    return std::string(info.param.model.name) + (info.param.waiting ? "_waiting" : "_not_waiting") +
           (info.param.speed_reported ? "_speed_reported" : "_no_speed");
});

} // namespace
} // namespace zel::gps::testing

namespace zel::gps::testing {
namespace {

// A car parked for eight minutes against a tariff with five included (thirty seeded stands), its receiver sending a
// fix every 10 s at 0 to 2 km/h with up to 4 m of jitter, the speed reported or not: no minute inside the included
// five is charged (the jitter's hops kept as points once made a stretch across their end that charged included
// minutes whole: 7 of the 60 stands), and the running sum never falls.
TEST_F(taximeter_test, a_car_parked_across_the_included_time_pays_no_included_minute) {
    tariff_recipe five_included = trial_tariff;
    five_included.included_minutes = 5;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        for (const bool reported : {true, false}) {
            SCOPED_TRACE(std::to_string(seed) + (reported ? ", speed reported" : ", no speed"));
            seeded_noise random(seed);
            ride rows;
            for (int64_t t = 10; t <= 480; t += 10) {
                const auto [north, east] = random.ring(0, 4);
                event row = fix_off(t, north, east == 0.0 ? 1e-6 : east, static_cast<float>(random.between(0, 2)));
                row.speed_reported = reported;
                rows.push_back(row);
            }
            taximeter meter;
            start(meter, five_included);
            play_watching_the_sum(meter, rows);
            set_time(480);
            const double total = meter.recompute();
            EXPECT_LE(meter.cost_time(), five_included.per_minute * 3.0 + 1e-3);
            EXPECT_LE(total, five_included.base + five_included.per_minute * 3.0 + 1e-3);
            meter.stop();
        }
    }
}

} // namespace
} // namespace zel::gps::testing
