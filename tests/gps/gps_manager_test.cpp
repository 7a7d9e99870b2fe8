// The GPS service: locations built from readings, the course and its previous location, the subscribers.
#include "foundation/logger.h"
#include "foundation/manual_clock.h"
#include "gps/gps_device.h"
#include "gps/gps_manager.h"
#include "gps/manual_fix_source.h"
#include "tests/gps/com_ports.h"
#include "tests/gps/gps_test_support.h"
#include "tools/gps_receiver/nmea_pty.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <stdexcept>
#include <unistd.h>

namespace zel::gps {
namespace {

using test::eventually;

// Builds a location from coordinates only. The default accuracy of 2.0 counts as accurate in the
// course table, and every other field keeps what location's default construction gives.
location at(double latitude, double longitude, float accuracy = 2.0f) {
    location l;
    l.latitude = latitude;
    l.longitude = longitude;
    l.accuracy = accuracy;
    return l;
}

// One row of the course table: the heading in whole degrees that gps_course is expected to return
// for a move from 'from' to 'to'.
struct course_case {
    location from;
    location to;
    int32_t course;
};

// An accuracy of 8.0 at both ends still gives a course. 8.5 at the start or 50 at the end gives 0.
// Across the 180th meridian, 179.9995 to -179.9995 is a move east by 0.001 and gives 90. The
// longitudes 180 and -180 are the same meridian, so that move is due north.
TEST(gps_course, table) {
    // The expected values follow the row comments. The east offset over the north offset, both in
    // degrees, is cut to an integer before the angle is taken. So 0.0025 / 0.001 = 2.5 becomes 2,
    // and atan(2) = 63.4 gives 63, while 0.5 becomes 0 and gives north. A north heading leaning
    // east reads 0, one leaning west reads 360, and even a huge ratio stays at 89.
    const std::vector<course_case> cases = {
        {at(55.0, 37.0), at(55.0, 37.0), 0},
        {at(55.0, 37.0), at(55.001, 37.0005), 0},  // ratio 0.5 -> 0
        {at(55.0, 37.0), at(55.001, 37.0025), 63}, // ratio 2.5 -> 2
        {at(55.0, 37.0), at(55.001, 37.001), 45},
        {at(55.0, 37.0), at(54.999, 37.0), 180},
        {at(55.0, 37.0), at(55.0, 36.9), 270},
        {at(55.0, 37.0), at(55.0, 37.1), 90},
        {at(55.0, 37.0), at(55.001, 36.9995), 360}, // ratio -0.5 -> 0, just west of north
        {at(55.0, 37.0), at(54.999, 37.0025), 116}, // 180 - 63.4
        {at(55.0, 37.0), at(54.999, 36.9975), 243}, // 180 + 63.4
        {at(55.0, 37.0), at(55.001, 36.9975), 296}, // 360 - 63.4
        {at(55.0, 37.0), at(55.0000001, 38.0), 89}, // a huge ratio stays below 90
        {at(55.0, 37.0, 8.0f), at(55.001, 37.001, 8.0f), 45},
        {at(55.0, 37.0, 8.5f), at(55.001, 37.001), 0},
        {at(55.0, 37.0), at(55.001, 37.001, 50.0f), 0},
        // Across the 180th meridian the longitudes apart are taken the short way.
        {at(65.0, 179.9995), at(65.0, -179.9995), 90},
        {at(65.0, -179.9995), at(65.0, 179.9995), 270},
        {at(65.0, 179.9995), at(65.0004, -179.9995), 63},  // ratio 2.5 -> 2
        {at(65.0, -179.9995), at(65.0004, 179.9995), 296}, // ratio -2.5 -> -2
        {at(65.0, 180.0), at(65.001, -180.0), 0},
    };
    for (const auto& c : cases) {
        // The streamed coordinates name the failing row, since every row is checked in this one
        // loop.
        EXPECT_EQ(gps_course(c.from, c.to), c.course)
            << c.from.latitude << "," << c.from.longitude << " -> " << c.to.latitude << "," << c.to.longitude;
    }
}

// A valid receiver reading in which only the position, PDOP and speed vary. HDOP, altitude,
// satellite count and GPS time are fixed, so builds_locations_from_readings can check that each
// one is copied into the location.
gps_fix reading(double latitude, double longitude, float pdop, double speed = 0.0) {
    gps_fix fix;
    fix.valid = 1;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.pdop = pdop;
    fix.hdop = 1.0f;
    fix.speed = speed;
    fix.altitude = 150.5;
    fix.satellites = 9;
    fix.gps_time = 1718452800000ULL;
    return fix;
}

// Drives gps_manager by hand. The source goes to the service as a unique_ptr, but its raw pointer
// is kept, and it stays valid while service owns it. The false option is the one
// refresh_thread_starts_once_and_delivers sets to true to get a refresh thread, so here locations
// come only from refresh_once on the test's thread.
struct stepped_service {
    manual_fix_source* source;
    gps_manager service;
    std::vector<location> delivered;

    stepped_service()
        : source(new manual_fix_source),
          service(std::unique_ptr<fix_source>(source), gps_manager::options{std::chrono::milliseconds(1000), false}) {
        service.subscribe([this](const location& l) { delivered.push_back(l); });
    }
    // Sets the source's next reading and runs one refresh. The subscriber from the constructor has
    // appended the resulting location, so the last element is this step's location.
    location step(const gps_fix& fix) {
        source->set(fix);
        service.refresh_once();
        return delivered.back();
    }
};

TEST(gps_manager, builds_locations_from_readings) {
    // The clock reads 500 ms past a whole second, so the expected delivery_time below shows those
    // 500 ms cut off.
    manual_clock clock(1'700'000'000'500LL);
    stepped_service gps;
    // Before any reading the service reports accuracy 50 at latitude 0.
    EXPECT_EQ(gps.service.last_location().accuracy, 50.0f);
    EXPECT_EQ(gps.service.last_location().latitude, 0.0);

    // PDOP 6.9 is kept as the accuracy, and the speed 18.52 passes through as given.
    const location first = gps.step(reading(55.0, 37.0, 6.9f, 18.52));
    EXPECT_FLOAT_EQ(first.accuracy, 6.9f);
    EXPECT_EQ(first.latitude, 55.0);
    EXPECT_EQ(first.longitude, 37.0);
    EXPECT_EQ(first.altitude, 150.5);
    EXPECT_FLOAT_EQ(first.speed, 18.52f);
    EXPECT_EQ(first.satellites, 9);
    EXPECT_EQ(first.gps_time, 1718452800000ULL);
    EXPECT_EQ(first.delivery_time, 1'700'000'000'000ULL); // whole seconds
    EXPECT_EQ(first.course, 0);                           // no accurate previous location yet
    EXPECT_EQ(first.flag, 0);
    EXPECT_EQ(gps.service.last_location().latitude, 55.0);

    // PDOP 7.0 already counts as inaccurate and becomes accuracy 50. The invalid reading below
    // gets 50 too, whatever its PDOP of 2.0.
    EXPECT_FLOAT_EQ(gps.step(reading(55.0, 37.0, 7.0f)).accuracy, 50.0f);
    gps_fix invalid = reading(55.0, 37.0, 2.0f);
    invalid.valid = 0;
    EXPECT_FLOAT_EQ(gps.step(invalid).accuracy, 50.0f);
}

TEST(gps_manager, course_comes_from_the_last_accurate_location) {
    manual_clock clock;
    stepped_service gps;
    // The first accurate location becomes the one the next course is measured from.
    gps.step(reading(55.0, 37.0, 2.0f));
    EXPECT_EQ(gps.step(reading(55.001, 37.0025, 2.0f)).course, 63);
    // An inaccurate location gets course 0 and is not the previous location.
    EXPECT_EQ(gps.step(reading(10.0, 10.0, 9.0f)).course, 0);
    // Measured from (55.001, 37.0025), not from the inaccurate (10, 10). The same latitude and a
    // greater longitude give due east.
    EXPECT_EQ(gps.step(reading(55.001, 37.1, 2.0f)).course, 90);
    // PDOP 7.5 is not accurate: accuracy 50.0, course 0, and not the previous location.
    EXPECT_EQ(gps.step(reading(55.002, 37.1, 7.5f)).course, 0);
    // Measured from (55.001, 37.1), since the PDOP 7.5 reading was passed over: the same latitude
    // and a smaller longitude give due west.
    EXPECT_EQ(gps.step(reading(55.001, 37.0, 2.0f)).course, 270);
}

// A reading with the count of positions of the one before repeats its position (a receiver read again before its
// next reading); a new reading at the same place (a receiver standing) does not, nor a source that counts none.
TEST(gps_manager, a_location_that_repeats_the_sources_last_position_says_so) {
    manual_clock clock;
    stepped_service gps;
    // Readings at one place that differ only in the source's count of positions.
    auto counted = [](uint32_t positions) {
        gps_fix fix = reading(55.0, 37.0, 2.0f);
        fix.positions = positions;
        return fix;
    };
    // Count 0 never marks a repeat, even twice in a row. The first reading with count 1 is new,
    // the next two with the same count are repeats, and count 2 is new again.
    EXPECT_FALSE(gps.step(counted(0)).position_repeated);
    EXPECT_FALSE(gps.step(counted(0)).position_repeated);
    EXPECT_FALSE(gps.step(counted(1)).position_repeated);
    EXPECT_TRUE(gps.step(counted(1)).position_repeated);
    EXPECT_TRUE(gps.step(counted(1)).position_repeated);
    EXPECT_FALSE(gps.step(counted(2)).position_repeated);
}

TEST(gps_manager, a_failing_subscriber_is_logged_and_the_others_still_run) {
    int pipe_fds[2];
    // The pipe is non-blocking, so the read below returns at once instead of hanging if nothing
    // was logged.
    ASSERT_EQ(::pipe2(pipe_fds, O_NONBLOCK), 0);
    // The logger writes into the pipe's write end, so the test can read back what the service
    // logged.
    logger::create(0);
    logger::instance()->set_output_fd(pipe_fds[1]);

    auto* source = new manual_fix_source;
    gps_manager service(std::unique_ptr<fix_source>(source), gps_manager::options{std::chrono::milliseconds(1), false});
    std::vector<std::string> calls;
    service.subscribe([&](const location&) { calls.push_back("first"); });
    service.subscribe([&](const location&) {
        calls.push_back("second");
        throw std::runtime_error("track file is full");
    });
    service.subscribe([&](const location&) {
        calls.push_back("third");
        // A thrown value that is no std::exception must be caught too, since the fourth subscriber
        // is still expected to run.
        throw 42;
    });
    service.subscribe([&](const location&) { calls.push_back("fourth"); });
    source->set(reading(55.0, 37.0, 2.0f));
    service.refresh_once();
    // Output is detached before reading, so later logging does not reach the pipe that is about to
    // be closed.
    logger::instance()->set_output_fd(-1);

    // All four subscribers ran in the order they subscribed, although two threw, and the location
    // was still stored.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_EQ(service.last_location().latitude, 55.0);
    char text[1024] = {};
    // The read takes one byte less than the buffer holds, so the zeroed last byte ends the string
    // built from it.
    const ssize_t got = ::read(pipe_fds[0], text, sizeof text - 1);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ASSERT_GT(got, 0);
    // Only the std::runtime_error's message is checked. Nothing is asserted about how the thrown
    // int is logged.
    EXPECT_NE(std::string(text).find("[ERROR] : GPS: a subscriber failed: track file is full"), std::string::npos)
        << text;
}

TEST(gps_manager, refresh_thread_starts_once_and_delivers) {
    // Declared before the service, so the refresh thread has ended before they go.
    std::mutex lock;
    // The id of every thread that delivered. One entry that is not the test's own thread shows
    // that one refresh thread did all the deliveries.
    std::set<std::thread::id> threads;
    int first = 0;
    int second = 0;
    auto* source = new manual_fix_source;
    source->set(reading(55.0, 37.0, 2.0f));
    // The source holds a reading before the service is made, so the refresh thread has a location
    // to deliver on every pass.
    gps_manager service(std::unique_ptr<fix_source>(source), gps_manager::options{std::chrono::milliseconds(1), true});
    service.subscribe([&](const location&) {
        std::lock_guard guard(lock);
        threads.insert(std::this_thread::get_id());
        ++first;
    });
    service.subscribe([&](const location& l) {
        std::lock_guard guard(lock);
        threads.insert(std::this_thread::get_id());
        second += l.latitude == 55.0;
    });
    // At least five deliveries to each subscriber show that the refresh repeats. second counts
    // only deliveries at latitude 55.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard guard(lock);
        return first >= 5 && second >= 5;
    }));
    // The lock is held while the set is read, since the refresh thread may still be inserting into
    // it.
    std::lock_guard guard(lock);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

// The GPS service over the program's own device, refreshed every 5 ms, keeping what its subscriber got last.
struct device_service {
    std::mutex lock; // before the service, which ends its refresh thread when it goes
    // Written by the refresh thread through the subscriber and read by wait_for, both under lock.
    location latest;
    gps_manager service;

    // The service owns the gps_device and refreshes it every 5 ms on its own thread.
    device_service(const gps_timing& timing, gpsd_endpoint endpoint)
        : service(std::make_unique<gps_device>(timing, std::move(endpoint)),
                  gps_manager::options{std::chrono::milliseconds(5), true}) {
        service.subscribe([this](const location& l) {
            std::lock_guard guard(lock);
            latest = l;
        });
    }
    // A delivered location that passes the test, or the last one seen when none did in time.
    template <typename Test> location wait_for(Test test) {
        // Copied under the lock on each poll, so the value returned is one the test saw and not
        // one changed later. When no location passes, the expectation fails and the last copy is
        // still returned.
        location seen;
        EXPECT_TRUE(eventually([&] {
            std::lock_guard guard(lock);
            seen = latest;
            return test(seen);
        }));
        return seen;
    }
};

TEST(gps_manager, fixes_from_a_serial_receiver_reach_the_subscribers) {
    const test::temp_app_folder folder;
    // A pseudo-terminal acting as a receiver at 4800 baud that sends RMC, GGA and GSA.
    nmea_tools::nmea_pty receiver(4800);
    receiver.set_sentences(nmea_tools::nmea_line("GNRMC,120000.00,A,5545.1234,N,03737.5678,E,10.0,45.0,150624,,,A") +
                           nmea_tools::nmea_line("GNGGA,120000.00,5545.1234,N,03737.5678,E,1,8,0.9,150.5,M,14.0,M,,") +
                           nmea_tools::nmea_line("GNGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.5,1"));
    // The pty is offered as COM1, the only port there is to search.
    const test::com_ports ports({{1, receiver.path()}});
    gps_timing timing;
    timing.poll_period = std::chrono::milliseconds(5);
    timing.port_settle = std::chrono::milliseconds(5);
    timing.read_pause = std::chrono::milliseconds(1);
    // The gpsd endpoint is a loopback port that nothing listens on, so no gpsd answers and the
    // serial receiver is the only source.
    device_service gps(timing, gpsd_endpoint{"127.0.0.1", test::free_port()});
    // Locations delivered before the GSA has been applied carry accuracy 50, so the wait is for
    // one below 2.
    const location latest = gps.wait_for([](const location& l) { return l.accuracy < 2.0f; });
    EXPECT_FLOAT_EQ(latest.accuracy, 1.8f);
    // 5545.1234 is 55 degrees and 45.1234 minutes: 55 + 45.1234 / 60 = 55.7520567.
    EXPECT_NEAR(latest.latitude, 55.752056666, 1e-8);
    EXPECT_NEAR(latest.longitude, 37.626130000, 1e-8);
    // 10 knots x 1.852 = 18.52 km/h.
    EXPECT_NEAR(latest.speed, 18.52f, 1e-4);
    EXPECT_EQ(latest.satellites, 8);
    EXPECT_EQ(latest.gps_time, 0u);
    // The port and baud rate that were found are recorded as text in cache/gps in the app folder.
    EXPECT_EQ(folder.read("cache/gps"), "COM1:4800");
}

// The taximeter reads the speed from the positions of such fixes, as it does a serial receiver's without speed. A
// receiver that sends GGA alone gives gpsd no date, so no time: its fixes have GPS time 0, as a serial receiver's.
TEST(gps_manager, fixes_from_gpsd_without_a_speed_reach_the_subscribers) {
    const std::string missing = test::gpsfake::missing();
    if (!missing.empty()) {
        GTEST_SKIP() << missing;
    }
    struct receiver_case {
        const char* receiver;
        std::string sentences;
        uint64_t gps_time;
        float accuracy; // the PDOP of its GSA, 50 without one
    };
    // The first case has a date from ZDA, hence a GPS time, but no GSA, hence accuracy 50. The
    // second has a GSA with PDOP 1.8 but no date, hence GPS time 0.
    const std::vector<receiver_case> cases = {
        {"GGA and ZDA", test::receiver_sentences_without_speed(), 1718452800000ULL, 50.0f},
        {"GGA alone", test::receiver_sentences_gga_alone(), 0, 1.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receiver);
        const test::temp_app_folder folder;
        // No serial ports at all, so a fix can only come from gpsd.
        const test::com_ports ports({});
        test::gpsfake gpsd(c.sentences);
        gps_timing timing;
        timing.poll_period = std::chrono::milliseconds(5);
        device_service gps(timing, gpsd_endpoint{"127.0.0.1", gpsd.port()});
        // All three fields must match at once, so the location checked below comes from gpsd and
        // is not an early one still at latitude 0.
        const location latest = gps.wait_for([&](const location& l) {
            return l.latitude != 0.0 && l.gps_time == c.gps_time && l.accuracy == c.accuracy;
        });
        EXPECT_NEAR(latest.latitude, 55.752056666, 1e-8);
        EXPECT_NEAR(latest.longitude, 37.626130000, 1e-8);
        EXPECT_EQ(latest.gps_time, c.gps_time);
        EXPECT_FLOAT_EQ(latest.accuracy, c.accuracy);
        EXPECT_FALSE(latest.speed_reported);
        EXPECT_EQ(latest.speed, 0.0f);
        // The gpsd source is recorded as GPSAPI, where a serial one records its port and baud
        // rate.
        EXPECT_EQ(folder.read("cache/gps"), "GPSAPI");
    }
}

TEST(gps_manager, an_installed_service_replaces_the_programs_own) {
    gps_manager service(std::make_unique<manual_fix_source>(),
                        gps_manager::options{std::chrono::milliseconds(1), false});
    // The instance is set back to nullptr before service goes out of scope, so later tests never
    // reach a destroyed service.
    gps_manager::set_instance(&service);
    EXPECT_EQ(&gps_manager::instance(), &service);
    gps_manager::set_instance(nullptr);
}

} // namespace
} // namespace zel::gps
