// A serial receiver that reports no speed, read as the program reads it (the pseudo-terminal, the NMEA reader,
// the device and the GPS service) into the taximeter: the same drive from a receiver that sends GGA alone, and
// from one whose RMC has its speed empty, is priced as the drive with the speed reported.
#include "gps/gps_device.h"
#include "gps/gps_manager.h"
#include "tests/gps/com_ports.h"
#include "tests/gps/gps_test_support.h"
#include "tests/gps/taximeter/taximeter_fixture.h"
#include "tools/gps_receiver/route_receiver.h"

#include <cstdio>
#include <numbers>

namespace zel::gps::testing {
namespace {

using nmea_tools::route_point;
using nmea_tools::route_receiver;
using speed_sent = route_receiver::speed_sent;

// 2.2 km north at 40 to 90 km/h, a point a second.
std::vector<route_point> drive_at_40_to_90_kmh() {
    std::vector<route_point> route{route_receiver::standing_point()};
    for (int t = 1; t <= 120; ++t) {
        const double kmh = 65.0 + 25.0 * std::sin(t * 2.0 * std::numbers::pi / 120.0);
        route.push_back({route.back().latitude + kmh / 3.6 / 111195.0, route.back().longitude});
    }
    return route;
}

struct priced {
    double distance;
    float total;
};

class receiver_without_speed : public taximeter_test {
protected:
    // The drive through a receiver that sends its speed as given; the taximeter takes each fix the service
    // hands on once the device reads it, a second after the one before.
    priced drive(speed_sent sent) {
        const std::vector<route_point> route = drive_at_40_to_90_kmh();
        route_receiver receiver(route, ride_start_ms / 1000, route_receiver::at_end::stand, sent);
        const test::com_ports ports({{1, receiver.path()}});
        auto device = std::make_unique<gps_device>(test::fast_timing(), gpsd_endpoint{"127.0.0.1", test::free_port()});
        gps_device* reader = device.get();
        gps_manager service(std::move(device), gps_manager::options{std::chrono::milliseconds(1000), false});
        taximeter meter;
        start(meter, trial_tariff);
        service.subscribe([&meter](const location& fix) { meter.on_location(fix); });
        for (size_t second = 1; second < route.size(); ++second) {
            double latitude = 0, longitude = 0, kmh = -1;
            const std::string answer = receiver.next();
            EXPECT_EQ(std::sscanf(answer.c_str(), "%lf %lf %lf", &latitude, &longitude, &kmh), 3) << answer;
            EXPECT_EQ(kmh == 0.0, sent != speed_sent::in_rmc) << answer;
            // A limit against hanging, not a timing.
            const bool read = test::eventually([&] {
                const gps_fix fix = reader->fix();
                return fix.valid && std::fabs(fix.latitude - latitude) < 1e-7 &&
                       std::fabs(fix.longitude - longitude) < 1e-7 &&
                       fix.speed_reported == (sent == speed_sent::in_rmc);
            });
            if (!read) {
                ADD_FAILURE() << "the device never read " << answer;
                break;
            }
            set_time(static_cast<int64_t>(second));
            service.refresh_once();
        }
        const priced out{meter.distance(), meter.cost_total()};
        meter.stop();
        return out;
    }
};

TEST_F(receiver_without_speed, is_priced_as_the_same_drive_with_its_speed) {
    const priced reported = drive(speed_sent::in_rmc);
    ASSERT_NEAR(reported.distance, 2150.0, 50.0);
    for (const speed_sent sent : {speed_sent::no_rmc, speed_sent::empty_rmc}) {
        SCOPED_TRACE(sent == speed_sent::no_rmc ? "GGA alone" : "the RMC's speed empty");
        const priced without = drive(sent);
        EXPECT_NEAR(without.distance, reported.distance, 1e-6);
        EXPECT_NEAR(without.total, reported.total, reported.total * 0.01);
    }
}

} // namespace
} // namespace zel::gps::testing
