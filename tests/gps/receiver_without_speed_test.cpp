// A serial receiver that reports no speed, read as the program reads it (the pseudo-terminal, the NMEA reader,
// the device and the GPS service) into the taximeter: the same drive from a receiver that sends GGA alone, from
// one whose RMC has its speed empty, and from one whose RMC stops partway, is priced as the drive with the speed
// reported.
#include "gps/gps_device.h"
#include "gps/gps_manager.h"
#include "tests/gps/com_ports.h"
#include "tests/gps/gps_test_support.h"
#include "tests/gps/taximeter/taximeter_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/gps_receiver/route_receiver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace zel::gps::testing {
namespace {

using nmea_tools::route_point;
using nmea_tools::route_receiver;
using speed_sent = route_receiver::speed_sent;

// A route north from the standing point, a point a second.
class route_builder {
public:
    route_builder() : route_{route_receiver::standing_point()} {}
    // Seconds at a speed each second gives (km/h).
    template <typename Kmh> route_builder& drive(int seconds, Kmh kmh) {
        for (int t = 1; t <= seconds; ++t) {
            route_.push_back({route_.back().latitude + kmh(t) / 3.6 / 111195.0, route_.back().longitude});
        }
        return *this;
    }
    // Seconds standing, the position's last digit flickering (3 cm) as a standing receiver's does: so that each
    // second's fix differs from the one before, and the test sees the device read the new one.
    route_builder& stand(int seconds) {
        const route_point at = route_.back();
        for (int t = 1; t <= seconds; ++t) {
            route_.push_back({at.latitude + (t % 2 == 1 ? 3e-7 : 0.0), at.longitude});
        }
        return *this;
    }
    std::vector<route_point> route() const {
        return route_;
    }

private:
    std::vector<route_point> route_;
};

double at_40_to_90_kmh(int t) {
    return 65.0 + 25.0 * std::sin(t * 2.0 * std::numbers::pi / 120.0);
}

// 2.2 km north at 40 to 90 km/h, a point a second.
std::vector<route_point> drive_at_40_to_90_kmh() {
    return route_builder().drive(120, at_40_to_90_kmh).route();
}

// A drive as the receiver sends it: how it sends its speed from the start, and from which seconds on it sends it
// otherwise (its RMC stopping, or coming back); and the second the driver declares the waiting, if any.
struct drive_plan {
    std::vector<route_point> route;
    speed_sent sent = speed_sent::in_rmc;
    std::vector<std::pair<size_t, speed_sent>> changes = {};
    size_t waiting_at = 0;
    int64_t rmc_every_s = 1; // the RMC of every so many seconds alone, GGA every second
};

struct priced {
    double distance;
    float total;
    bool in_downtime;
    uint64_t downtime_s;
};

class receiver_without_speed : public taximeter_test {
protected:
    // The drive through the receiver; the taximeter takes each fix the service hands on once the device reads it,
    // a second after the one before.
    priced drive(const drive_plan& plan) {
        route_receiver receiver(plan.route, ride_start_ms / 1000, route_receiver::at_end::stand, plan.sent);
        receiver.send_rmc_every(plan.rmc_every_s);
        const test::com_ports ports({{1, receiver.path()}});
        auto device = std::make_unique<gps_device>(test::fast_timing(), gpsd_endpoint{"127.0.0.1", test::free_port()});
        gps_device* reader = device.get();
        gps_manager service(std::move(device), gps_manager::options{std::chrono::milliseconds(1000), false});
        taximeter meter;
        start(meter, trial_tariff);
        service.subscribe([&meter](const location& fix) { meter.on_location(fix); });
        uint32_t positions_read = 0;
        for (size_t second = 1; second < plan.route.size(); ++second) {
            for (const auto& [from, sent] : plan.changes) {
                if (from == second) {
                    receiver.send_speed(sent);
                }
            }
            // The clock first: the device reads the new fix, and ages its speed, at this second.
            set_time(static_cast<int64_t>(second));
            double latitude = 0, longitude = 0, kmh = -1;
            const std::string answer = receiver.next();
            EXPECT_EQ(std::sscanf(answer.c_str(), "%lf %lf %lf", &latitude, &longitude, &kmh), 3) << answer;
            if (plan.sent != speed_sent::in_rmc && plan.changes.empty()) {
                EXPECT_EQ(kmh, 0.0) << answer;
            }
            // The reading of this second: its RMC, when it sends one, comes before its GGA.
            const bool rmc_now = (ride_start_ms / 1000 + static_cast<int64_t>(second)) % plan.rmc_every_s == 0;
            const bool speed_now = plan.sent == speed_sent::in_rmc && rmc_now;
            // A limit against hanging, not a timing. A new reading: a standing car's is at the place of the last.
            const bool read = test::eventually([&] {
                const gps_fix fix = reader->fix();
                return fix.valid && fix.positions != positions_read && std::fabs(fix.latitude - latitude) < 1e-7 &&
                       std::fabs(fix.longitude - longitude) < 1e-7 &&
                       (!plan.changes.empty() || plan.rmc_every_s > 1 || fix.speed_reported == speed_now);
            });
            if (!read) {
                ADD_FAILURE() << "the device never read " << answer;
                break;
            }
            const gps_fix fix = reader->fix();
            positions_read = fix.positions;
            if (plan.changes.empty()) {
                EXPECT_EQ(fix.speed_reported, speed_now) << "at second " << second;
            }
            service.refresh_once();
            if (second == plan.waiting_at) {
                meter.begin_downtime();
            }
        }
        set_time(static_cast<int64_t>(plan.route.size() - 1));
        const priced out{meter.distance(), static_cast<float>(meter.recompute()), meter.in_downtime(),
                         meter.downtime_seconds()};
        meter.stop();
        return out;
    }
};

using zel::test::count_of;

TEST_F(receiver_without_speed, is_priced_as_the_same_drive_with_its_speed) {
    const priced reported = drive({drive_at_40_to_90_kmh()});
    ASSERT_NEAR(reported.distance, 2150.0, 50.0);
    for (const speed_sent sent : {speed_sent::no_rmc, speed_sent::empty_rmc}) {
        SCOPED_TRACE(sent == speed_sent::no_rmc ? "GGA alone" : "the RMC's speed empty");
        const priced without = drive({drive_at_40_to_90_kmh(), sent});
        EXPECT_NEAR(without.distance, reported.distance, 1e-6);
        EXPECT_NEAR(without.total, reported.total, reported.total * 0.01);
    }
}

// A receiver whose RMC stops while its GGA goes on (re-set, or sending RMC at a lower rate): its last speed grows
// old and is no longer reported, so the fixes go on as those of a receiver without speed, priced as the same drive
// with the speed reported; the log says so once, and once again when the RMC comes back.
TEST_F(receiver_without_speed, whose_rmc_stops_is_priced_as_the_same_drive_with_its_speed) {
    struct rmc_case {
        const char* name;
        std::vector<route_point> route;
        size_t rmc_stops;
        size_t rmc_comes_back; // 0: never
        size_t waiting_at;
    };
    const rmc_case cases[] = {
        // 1.4 km at 50 km/h, a light of 60 s where the RMC stops (its last speed 0), pulling away from it to 65 km/h
        // in 10 s, then 6.5 km at 40 to 90 km/h.
        {"stopping at a light",
         route_builder()
             .drive(101, [](int) { return 50.0; })
             .stand(60)
             .drive(10, [](int t) { return 6.5 * t; })
             .drive(360, at_40_to_90_kmh)
             .route(),
         110, 0, 0},
        // 1 km at 60 km/h, the RMC stopping at 60 km/h 20 s before the car stands; the waiting declared 5 s into
        // the stand, which goes on for three minutes.
        {"stopping at 60 km/h, then a waiting", route_builder().drive(60, [](int) { return 60.0; }).stand(180).route(),
         40, 0, 65},
        // The same drive, the RMC coming back in the stand.
        {"stopping at 60 km/h and coming back", route_builder().drive(60, [](int) { return 60.0; }).stand(180).route(),
         40, 150, 65},
    };
    std::optional<priced> reported;
    const rmc_case* reported_case = nullptr;
    for (const rmc_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same drive with the speed reported (driven once for the cases that share it).
        const auto same_route = [&c](const rmc_case& other) {
            return std::equal(c.route.begin(), c.route.end(), other.route.begin(), other.route.end(),
                              [](const route_point& a, const route_point& b) {
                                  return a.latitude == b.latitude && a.longitude == b.longitude;
                              });
        };
        if (reported_case == nullptr || !same_route(*reported_case) || reported_case->waiting_at != c.waiting_at) {
            reported = drive({c.route, speed_sent::in_rmc, {}, c.waiting_at});
            reported_case = &c;
        }
        zel::test::log_capture log;
        drive_plan plan{c.route, speed_sent::in_rmc, {{c.rmc_stops, speed_sent::no_rmc}}, c.waiting_at};
        if (c.rmc_comes_back != 0) {
            plan.changes.emplace_back(c.rmc_comes_back, speed_sent::in_rmc);
        }
        const priced without = drive(plan);
        RecordProperty(c.name, "without the RMC: " + std::to_string(without.total) + " for " +
                                   std::to_string(without.distance) + " m, waiting " +
                                   std::to_string(without.downtime_s) + " s; reported: " +
                                   std::to_string(reported->total) + " for " + std::to_string(reported->distance) +
                                   " m, waiting " + std::to_string(reported->downtime_s) + " s");
        EXPECT_NEAR(without.distance, reported->distance, reported->distance * 0.01);
        EXPECT_NEAR(without.total, reported->total, std::max(1.0f, reported->total * 0.01f));
        EXPECT_EQ(without.in_downtime, reported->in_downtime);
        EXPECT_NEAR(static_cast<double>(without.downtime_s), static_cast<double>(reported->downtime_s), 2.0);
        if (c.waiting_at != 0) {
            EXPECT_TRUE(without.in_downtime);
        }
        const std::string text = log.text();
        EXPECT_EQ(count_of(text, "GPS: the receiver's speed is"), 1u) << text;
        EXPECT_EQ(count_of(text, "speed comes again"), c.rmc_comes_back != 0 ? 1u : 0u) << text;
        EXPECT_EQ(count_of(text, "receiver jumped"), 0u) << text;
        EXPECT_EQ(count_of(text, "receiver settled"), 0u) << text;
    }
}

// A receiver whose RMC, with the speed, comes every fifth second, its GGA every second: each reading carries the
// speed of its own RMC alone, none an older one, and the trial's first ride (the waiting declared at the pick-up,
// two lights) is priced as with the speed reported every second.
TEST_F(receiver_without_speed, whose_rmc_comes_every_5_s_is_priced_as_the_same_drive_with_its_speed) {
    const char* root = std::getenv("MORVIK_SOURCE_DIR");
    std::vector<route_point> route =
        nmea_tools::read_route(std::string(root ? root : ".") + "/tools/gps_receiver/city.route");
    route.resize(std::min<size_t>(route.size(), 460)); // into the third light's stand
    const priced reported = drive({route, speed_sent::in_rmc, {}, 5});
    const priced rmc_every_5_s = drive({route, speed_sent::in_rmc, {}, 5, 5});
    RecordProperty("figures", "RMC every 5 s: " + std::to_string(rmc_every_5_s.total) + " for " +
                                  std::to_string(rmc_every_5_s.distance) + " m, waiting " +
                                  std::to_string(rmc_every_5_s.downtime_s) + " s; every second: " +
                                  std::to_string(reported.total) + " for " + std::to_string(reported.distance) +
                                  " m, waiting " + std::to_string(reported.downtime_s) + " s");
    EXPECT_NEAR(rmc_every_5_s.distance, reported.distance, reported.distance * 0.01);
    EXPECT_NEAR(rmc_every_5_s.total, reported.total, reported.total * 0.01f);
    // The drive-off ends the waiting at the first RMC past 20 km/h, or once the positions read it at four fixes
    // running: up to four seconds after a speed reported every second.
    EXPECT_NEAR(static_cast<double>(rmc_every_5_s.downtime_s), static_cast<double>(reported.downtime_s), 4.0);
}

// A receiver whose RMC comes every six seconds, less often than its speed stays fresh: the speed goes stale and
// comes again every few seconds, and the log tells it at most once a minute, with the changes between.
TEST_F(receiver_without_speed, whose_rmc_comes_now_and_then_is_logged_at_most_once_a_minute) {
    drive_plan plan{route_builder().drive(60, [](int) { return 36.0; }).stand(240).route()};
    plan.changes.emplace_back(2, speed_sent::no_rmc);
    for (size_t second = 10; second < plan.route.size(); second += 6) {
        plan.changes.emplace_back(second, speed_sent::in_rmc);
        plan.changes.emplace_back(second + 1, speed_sent::no_rmc);
    }
    zel::test::log_capture log;
    drive(plan);
    const std::string text = log.text();
    const size_t lines = count_of(text, "GPS: the receiver's speed is") + count_of(text, "speed comes again");
    EXPECT_GE(lines, 2u) << text;
    EXPECT_LE(lines, 1u + 300u / 60u) << text;
    EXPECT_NE(text.find("changes since the last line"), std::string::npos) << text;
}

} // namespace
} // namespace zel::gps::testing
