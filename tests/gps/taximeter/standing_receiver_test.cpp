// A receiver without speed while the car stands with the waiting declared: whatever it gives there (its place
// held, or scattered, then noise, a slow drift, the car crawling in a queue) ends no waiting, and a car that drives
// off from such a stand still ends it in every ride. Each model plays 200 seeded rides through on_location, on the
// fixes' times: 30 s standing, the waiting declared at 10 s, then 60 s of what the model gives.
#include "tests/gps/taximeter/seeded_noise.h"
#include "tests/gps/taximeter/taximeter_fixture.h"

#include <cmath>
#include <numbers>
#include <string>

namespace zel::gps::testing {
namespace {

// A standing receiver plays 1,000 seeded rides (it must end no waiting in any); a drive-off 200.
constexpr int standing_rides = 1000;
constexpr int drive_off_rides = 200;
constexpr int64_t stand_s = 30;
constexpr int64_t declared_s = 10;
constexpr int64_t after_s = 60;

struct stand_model {
    const char* name;
    double sigma; // metres each direction; 0: the receiver holds its place
    // A drive-off from the stand at 1 and at 2 m/s^2: the mean seconds from the drive-off to the end of the
    // waiting may not exceed these.
    double mean_end_1_s;
    double mean_end_2_s;
};

// What comes after the stand: the receiver's noise (sigma metres each direction), its drift (a slow walk of the
// standing fix, metres a second in a direction of the ride's own), the car's crawl (a queue's stop and go, up to
// crawl_kmh) or the car's drive-off (m/s^2, the fixes then scattered as the stand's).
struct after_model {
    const char* name;
    double sigma = 0.0;
    double drift = 0.0;
    double crawl_kmh = 0.0;
    double drive_off = 0.0;
};

struct model {
    stand_model stand;
    after_model after;
    double mean_end_s = 0.0; // a drive-off's
};

event fix_without_speed(int64_t at_s, double north_m, double east_m) {
    event row = fix_at(at_s, north_m, 0.0f);
    row.east_m = east_m;
    row.speed_reported = false;
    return row;
}

// One ride of the model from its seed.
ride ride_of(const model& m, uint32_t seed) {
    seeded_noise random(seed);
    ride rows;
    for (int64_t t = 1; t <= stand_s; ++t) {
        const auto [north, east] = m.stand.sigma > 0.0 ? random.scatter(m.stand.sigma) : std::pair{0.0, 0.0};
        rows.push_back(fix_without_speed(t, north, east));
        if (t == declared_s) {
            rows.push_back(action(event::begin_downtime, t));
        }
    }
    const double heading = 2.0 * std::numbers::pi * random.unit();
    double crawled = 0.0;
    for (int64_t s = 1; s <= after_s; ++s) {
        const double seconds = static_cast<double>(s);
        double north = 0.0, east = 0.0;
        if (m.after.drive_off > 0.0) {
            north = m.after.drive_off * seconds * seconds / 2.0;
        } else {
            north = m.after.drift * seconds * std::cos(heading);
            east = m.after.drift * seconds * std::sin(heading);
            // stop and go: from standing up to crawl_kmh and back in 20 s
            crawled += m.after.crawl_kmh / 3.6 * (1.0 - std::cos(2.0 * std::numbers::pi * seconds / 20.0)) / 2.0;
            north += crawled;
        }
        const double sigma = m.after.drive_off > 0.0 ? m.stand.sigma : m.after.sigma;
        const auto [dn, de] = sigma > 0.0 ? random.scatter(sigma) : std::pair{0.0, 0.0};
        rows.push_back(fix_without_speed(stand_s + s, north + dn, east + de));
    }
    return rows;
}

// A held place shows the drive-off at once; a scattering one once the fixes after it lie clearly beyond both the
// stand's scatter and their own about the curve of an accelerating car.
// The positions' speed must be past 20 km/h at four fixes running, and a drive-off the receiver shows as a jump it
// settled after is read from the new place alone: three to four seconds after the car could be told driving off.
// A drive-off whose second fix still lies within the scatter, as the car's creep before the positions told it widens
// it, goes on for one fix more: at 2 and 3 m, 10 of the 800 rides end the waiting 1 to 3 s later.
const stand_model stands[] = {{"held", 0.0, 9.0, 6.0},
                              {"0_3_m", 0.3, 9.31, 7.06},
                              {"1_m", 1.0, 11.55, 9.47},
                              {"2_m", 2.0, 12.0, 11.29},
                              {"3_m", 3.0, 13.41, 12.52}};

std::vector<model> models() {
    const after_model standing[] = {
        {"noise_1_m", 1.0},
        {"noise_2_m", 2.0},
        {"noise_3_m", 3.0},
        {"noise_2_m_drift_0_5", 2.0, 0.5},
        {"noise_3_m_drift_1", 3.0, 1.0},
        {"noise_2_m_drift_1_5", 2.0, 1.5},
        {"noise_1_m_crawl_6_kmh", 1.0, 0.0, 6.0},
        {"noise_3_m_crawl_6_kmh", 3.0, 0.0, 6.0},
    };
    std::vector<model> out;
    for (const stand_model& stand : stands) {
        for (const after_model& after : standing) {
            out.push_back({stand, after});
        }
        out.push_back({stand, {"drive_off_1_m_s2", 0.0, 0.0, 0.0, 1.0}, stand.mean_end_1_s});
        out.push_back({stand, {"drive_off_2_m_s2", 0.0, 0.0, 0.0, 2.0}, stand.mean_end_2_s});
    }
    return out;
}

class standing_receiver_test : public taximeter_test, public ::testing::WithParamInterface<model> {};

TEST_P(standing_receiver_test, a_standing_receiver_ends_no_waiting_and_a_drive_off_ends_it) {
    const model& m = GetParam();
    int ended = 0;
    double end_s_sum = 0.0;
    const int rides = m.after.drive_off > 0.0 ? drive_off_rides : standing_rides;
    for (int r = 0; r < rides; ++r) {
        const ride rows = ride_of(m, 1000u + static_cast<uint32_t>(r));
        taximeter meter;
        meter.set_dump_file_ops(unsynced_);
        start(meter, trial_tariff);
        for (const event& row : rows) {
            play(meter, {row});
            if (row.at_s > declared_s && !meter.in_downtime()) {
                ++ended;
                end_s_sum += static_cast<double>(row.at_s - stand_s);
                break;
            }
        }
        meter.stop();
    }
    const std::string figures = std::to_string(ended) + " of " + std::to_string(rides) + " rides ended the waiting" +
                                (ended > 0 ? ", on average " + std::to_string(end_s_sum / ended) + " s on" : "");
    RecordProperty("figures", figures);
    if (m.after.drive_off > 0.0) {
        EXPECT_EQ(ended, rides) << figures;
        EXPECT_LE(end_s_sum / ended, m.mean_end_s) << figures;
    } else {
        EXPECT_EQ(ended, 0) << figures;
    }
}

INSTANTIATE_TEST_SUITE_P(models, standing_receiver_test, ::testing::ValuesIn(models()), [](const auto& info) {
    return std::string(info.param.stand.name) + "_" + info.param.after.name;
});

// A receiver without speed that scatters each fix 10 to 30 or 20 to 50 m from a car standing three minutes, in a
// direction of its own: the places it settles at after its jumps end no waiting (they did in 22 of 200 stands).
TEST_F(taximeter_test, a_wide_scatter_without_speed_ends_no_waiting) {
    struct ring {
        double min_m, max_m;
    };
    for (const ring r : {ring{10, 30}, ring{20, 50}}) {
        int ended = 0;
        for (uint32_t seed = 1; seed <= standing_rides; ++seed) {
            seeded_noise random(seed);
            taximeter meter;
            meter.set_dump_file_ops(unsynced_);
            start(meter, trial_tariff);
            for (int64_t t = 1; t <= 180; ++t) {
                if (t == declared_s) {
                    play(meter, {action(event::begin_downtime, t)});
                }
                const auto [north, east] = random.ring(r.min_m, r.max_m);
                play(meter, {fix_without_speed(t, north, east)});
            }
            ended += meter.in_downtime() ? 0 : 1;
            meter.stop();
        }
        EXPECT_EQ(ended, 0) << r.min_m << " to " << r.max_m << " m: " << ended << " of " << standing_rides
                            << " stands ended the waiting";
    }
}

} // namespace
} // namespace zel::gps::testing
