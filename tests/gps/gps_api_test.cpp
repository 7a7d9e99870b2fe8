// The gpsd source against a real gpsd: gpsfake replays an NMEA log written here on a free loopback port. Where
// the order of gpsd's reports matters, the test writes them itself to a listener on a free loopback port.
#include "foundation/manual_clock.h"
#include "gps/gps_api.h"
#include "gps/gps_device.h"
#include "tests/gps/com_ports.h"
#include "tests/gps/gps_test_support.h"
#include "tools/gps_receiver/nmea_pty.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zel::gps {
namespace {

using nmea_tools::nmea_line;
using test::eventually;
using test::gpsfake;

// Five one-second epochs from 2024-06-15 12:00:00 UTC, as a GPS-only receiver sends them.
std::string full_log() {
    std::string log;
    for (int second = 0; second < 5; ++second) {
        const std::string time = "12000" + std::to_string(second) + ".00";
        log += nmea_line("GPRMC," + time + ",A,5545.1234,N,03737.5678,E,10.0,45.0,150624,,,A");
        log += nmea_line("GPGGA," + time + ",5545.1234,N,03737.5678,E,1,08,0.9,150.5,M,14.0,M,,");
        log += nmea_line("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.5");
        log += nmea_line("GPGSV,2,1,08,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45");
        log += nmea_line("GPGSV,2,2,08,05,40,083,46,06,17,308,41,07,07,344,39,08,22,228,45");
    }
    return log;
}

// Neither DOPs nor altitude: gpsd reports them unknown.
std::string sparse_log() {
    std::string log;
    for (int second = 0; second < 5; ++second) {
        const std::string time = "12000" + std::to_string(second) + ".00";
        log += nmea_line("GPRMC," + time + ",A,5545.1234,S,03737.5678,W,20.0,45.0,150624,,,A");
        log += nmea_line("GPGGA," + time + ",5545.1234,S,03737.5678,W,1,05,,,M,,M,,");
    }
    return log;
}

// One second from a receiver whose RMC has its speed empty; replayed as the same second again and again, it gives
// gpsd no second position to work a speed out of.
std::string empty_speed_log() {
    return nmea_line("GPRMC,120000.00,A,5545.1234,N,03737.5678,E,,,150624,,,A") +
           nmea_line("GPGGA,120000.00,5545.1234,N,03737.5678,E,1,08,0.9,150.5,M,14.0,M,,");
}

constexpr uint64_t log_start_ms = 1718452800000ULL; // 2024-06-15 12:00:00 UTC

class gpsd_source : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string missing = gpsfake::missing();
        if (!missing.empty()) {
            GTEST_SKIP() << missing;
        }
    }

    static void open(GpsAPI& api) {
        ASSERT_TRUE(api.open()) << "gpsd did not start";
    }

    // Waits for a reading at a position, with the log's time in it unless the log gives gpsd none, that has all
    // else the test waits for.
    static gps_fix position_reading(
        GpsAPI& api, bool timed = true,
        const std::function<bool(const gps_fix&)>& complete = [](const gps_fix&) { return true; }) {
        gps_fix fix;
        EXPECT_TRUE(eventually([&] {
            api.get_position(fix);
            return fix.valid && fix.latitude != 0.0 && (!timed || fix.gps_time != 0) && complete(fix);
        }));
        return fix;
    }
};

TEST_F(gpsd_source, maps_gpsd_reports_to_the_reading) {
    gpsfake gpsd(full_log());
    GpsAPI api(gpsd_endpoint{"127.0.0.1", gpsd.port()});
    open(api);
    // The sky report and a whole epoch (the first report of all may come before the altitude) are in.
    const gps_fix fix =
        position_reading(api, true, [](const gps_fix& f) { return f.satellites == 8 && f.altitude != 0.0; });
    EXPECT_NEAR(fix.latitude, 55.752056667, 1e-8);
    EXPECT_NEAR(fix.longitude, 37.626130000, 1e-8);
    EXPECT_NEAR(fix.altitude, 150.5, 1e-6);
    EXPECT_NEAR(fix.pdop, 1.8f, 1e-4);
    EXPECT_NEAR(fix.hdop, 0.9f, 1e-4);
    // gpsd gives metres per second: 10 knots are 18.52 km/h, not 10 x 1.852 x 1.852.
    EXPECT_NEAR(fix.speed, 18.52, 0.01);
    EXPECT_EQ(fix.fix, 1);
    EXPECT_EQ(fix.fix_3d, 1);
    EXPECT_GE(fix.gps_time, log_start_ms);
    EXPECT_LT(fix.gps_time, log_start_ms + 5000);
    EXPECT_EQ(fix.gps_time % 1000, 0u);
    EXPECT_NE(fix.stamp, 0u);
}

TEST_F(gpsd_source, unknown_values_get_the_defaults) {
    gpsfake gpsd(sparse_log());
    GpsAPI api(gpsd_endpoint{"127.0.0.1", gpsd.port()});
    open(api);
    const gps_fix fix = position_reading(api);
    EXPECT_NEAR(fix.latitude, -55.752056667, 1e-8);
    EXPECT_NEAR(fix.longitude, -37.626130000, 1e-8);
    EXPECT_FLOAT_EQ(fix.pdop, 50.0f);
    EXPECT_FLOAT_EQ(fix.hdop, 50.0f);
    EXPECT_EQ(fix.altitude, 0.0);
    EXPECT_NEAR(fix.speed, 37.04, 0.01);
}

// A report without a speed is still a fix at its position, one that says it has no speed; one without a time as
// well, with GPS time 0 as the serial receiver gives.
TEST_F(gpsd_source, a_reading_reports_a_speed_only_when_gpsd_has_one) {
    struct speed_case {
        const char* receiver;
        std::string log;
        bool timed; // gpsd reports the time
        bool speed_reported;
        double speed_kmh;
    };
    const std::vector<speed_case> cases = {
        {"RMC with the speed", full_log(), true, true, 18.52},
        {"no RMC", test::receiver_sentences_without_speed(), true, false, 0.0},
        {"RMC with the speed empty", empty_speed_log(), true, false, 0.0},
        {"GGA alone", test::receiver_sentences_gga_alone(), false, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receiver);
        gpsfake gpsd(c.log);
        GpsAPI api(gpsd_endpoint{"127.0.0.1", gpsd.port()});
        open(api);
        const gps_fix fix = position_reading(api, c.timed);
        EXPECT_EQ(fix.valid, 1);
        EXPECT_NEAR(fix.latitude, 55.752056667, 1e-8);
        EXPECT_NEAR(fix.longitude, 37.626130000, 1e-8);
        if (c.timed) {
            EXPECT_GE(fix.gps_time, log_start_ms);
            EXPECT_LT(fix.gps_time, log_start_ms + 5000);
        } else {
            EXPECT_EQ(fix.gps_time, 0u);
        }
        EXPECT_EQ(fix.fix, 1);
        EXPECT_EQ(fix.speed_reported, c.speed_reported);
        EXPECT_NEAR(fix.speed, c.speed_kmh, 0.01);
    }
}

TEST_F(gpsd_source, a_gpsd_that_died_leaves_no_fix) {
    manual_clock clock;
    gpsfake gpsd(full_log());
    GpsAPI api(gpsd_endpoint{"127.0.0.1", gpsd.port()});
    open(api);
    position_reading(api);
    gpsd.stop();
    gps_fix fix;
    EXPECT_TRUE(eventually([&] {
        clock.advance_ms(10001);
        api.get_position(fix);
        return fix.valid == 0;
    }));
}

// gpsd's end of the connection as libgps reads it, each report written by the test: a listener on a free loopback
// port for the source's one connection.
class gpsd_reports {
public:
    gpsd_reports() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no loopback listener";
        }
        port_ = std::to_string(ntohs(address.sin_port));
    }
    ~gpsd_reports() {
        if (client_ >= 0) {
            ::close(client_);
        }
        ::close(listener_);
    }
    gpsd_reports(const gpsd_reports&) = delete;
    gpsd_reports& operator=(const gpsd_reports&) = delete;

    const std::string& port() const {
        return port_;
    }
    // Sends reports, one JSON object a line, on the connection the source made when it opened.
    void send(const std::string& reports) {
        if (client_ < 0) {
            client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        }
        EXPECT_EQ(::send(client_, reports.data(), reports.size(), MSG_NOSIGNAL), static_cast<ssize_t>(reports.size()));
    }

private:
    int listener_ = -1;
    int client_ = -1;
    std::string port_;
};

std::string position_report() {
    return R"({"class":"TPV","device":"/dev/ttyUSB0","mode":3,"time":"2024-06-15T12:00:00.000Z",)"
           R"("lat":55.752056667,"lon":37.626130000,"altMSL":150.5,"speed":5.144})"
           "\n";
}

std::string sky_report(const std::string& pdop) {
    return R"({"class":"SKY","device":"/dev/ttyUSB0","hdop":0.9,"pdop":)" + pdop +
           R"(,"satellites":[{"PRN":1,"el":40.0,"az":83.0,"ss":46.0,"used":true}]})"
           "\n";
}

// Sky reports keep coming from a receiver that sends no more positions: the reading must still go stale.
TEST(gpsd_reports_age, only_a_position_report_makes_the_reading_fresh) {
    manual_clock clock;
    gpsd_reports gpsd;
    GpsAPI api(gpsd_endpoint{"127.0.0.1", gpsd.port()});
    ASSERT_TRUE(api.open());
    gps_fix fix;
    // The sky report's PDOP in the reading shows that every report sent before it has been taken.
    auto wait_for_pdop = [&](float pdop) {
        EXPECT_TRUE(eventually([&] {
            api.get_position(fix);
            return fix.valid && fix.pdop == pdop;
        }));
    };
    gpsd.send(position_report() + sky_report("1.8"));
    wait_for_pdop(1.8f);
    const uint32_t step_ms = fix_max_age_ms * 3 / 5; // one step is younger than the maximum age, two are older
    clock.advance_ms(step_ms);
    gpsd.send(sky_report("2.5"));
    wait_for_pdop(2.5f);
    clock.advance_ms(step_ms);
    api.get_position(fix);
    EXPECT_EQ(fix.valid, 0);
}

TEST_F(gpsd_source, detection_prefers_gpsd_and_caches_it) {
    const test::temp_app_folder folder;
    const test::com_ports ports({});
    gpsfake gpsd(full_log());
    gps_timing timing;
    timing.poll_period = std::chrono::milliseconds(10);
    gps_device device(timing, gpsd_endpoint{"127.0.0.1", gpsd.port()});
    device.start();
    ASSERT_TRUE(device.wait_started(std::chrono::seconds(30)));
    EXPECT_EQ(device.mode(), gps_device::gpsd_source);
    EXPECT_EQ(folder.read("cache/gps"), "GPSAPI");
    EXPECT_TRUE(eventually([&] {
        const gps_fix fix = device.fix();
        return fix.valid && std::abs(fix.latitude - 55.752056667) < 1e-8;
    }));
}

TEST(gpsd_endpoint, from_text) {
    struct endpoint_case {
        std::string text;
        std::string host;
        std::string port;
    };
    const std::vector<endpoint_case> cases = {
        {"", "localhost", "2947"},          {"127.0.0.1:3000", "127.0.0.1", "3000"},
        {"gps.local", "gps.local", "2947"}, {"[::1]:4000", "::1", "4000"},
        {"[::1]", "::1", "2947"},
    };
    for (const auto& c : cases) {
        const auto endpoint = gpsd_endpoint::parse(c.text);
        EXPECT_EQ(endpoint.host, c.host) << c.text;
        EXPECT_EQ(endpoint.port, c.port) << c.text;
    }
}

} // namespace
} // namespace zel::gps
