// The journeys' and the trial's receiver: what it answers to "fix" (position and speed) is what its sentences
// carry, read back through the program's own NMEA parser from the pseudo-terminal; a loop goes on from its last
// point to its first; route files are read (points, drives at a speed, stands) or refused by line; a standing
// car's receiver reports a speed of its own on a scattered stand, none on a plain one.
#include "tools/gps_receiver/route_receiver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "gps/nmea_parser.h"
#include "tests/support/temp_folder.h"

namespace zel::test {
namespace {

using nmea_tools::read_route;
using nmea_tools::route_point;
using nmea_tools::route_receiver;

// The pseudo-terminal's other side as the program reads it: raw bytes, sentences applied to one fix.
class receiver_reader {
public:
    explicit receiver_reader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK)) {
        termios raw{};
        ::tcgetattr(fd_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(fd_, TCSANOW, &raw);
    }
    ~receiver_reader() {
        ::close(fd_);
    }
    // Reads until a GGA and an RMC (unless the receiver sends none) both carry this position at this time of day,
    // seconds since midnight (a safety limit, not a timing).
    bool reaches(double latitude, double longitude, int seconds, bool with_rmc = true) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool gga = false, rmc = false;
        while (std::chrono::steady_clock::now() < end) {
            char bytes[512];
            const ssize_t n = ::read(fd_, bytes, sizeof bytes);
            if (n <= 0) {
                ::usleep(5000);
                continue;
            }
            buffer_.append(bytes, static_cast<size_t>(n));
            std::string sentence;
            for (gps::extract_result got;
                 (got = gps::extract_sentence(buffer_, sentence)) != gps::extract_result::need_more;) {
                const auto parsed = got == gps::extract_result::sentence ? gps::parse_sentence(sentence) : std::nullopt;
                if (!parsed) {
                    continue;
                }
                gps::apply_sentence(fix, *parsed);
                // The answer has eight decimals.
                const bool here = fix.valid && std::fabs(fix.latitude - latitude) < 0.00000001 &&
                                  std::fabs(fix.longitude - longitude) < 0.00000001 &&
                                  fix.time.hour * 3600 + fix.time.minute * 60 + fix.time.second == seconds;
                const int type = gps::nmea_type(*parsed);
                gga = here && (gga || type == 8);
                rmc = here && (rmc || type == 1 || !with_rmc);
                if (gga && rmc) {
                    return true;
                }
            }
        }
        return false;
    }

    gps::nmea_fix fix;

private:
    int fd_;
    std::string buffer_;
};

struct answered_fix {
    double latitude = 0;
    double longitude = 0;
    double kmh = 0;
};

// "LAT LON KMH": the answer to "fix".
answered_fix fix_of(const std::string& answer) {
    answered_fix fix;
    int used = 0;
    EXPECT_EQ(std::sscanf(answer.c_str(), "%lf %lf %lf%n", &fix.latitude, &fix.longitude, &fix.kmh, &used), 3)
        << answer;
    EXPECT_EQ(static_cast<size_t>(used), answer.size()) << answer;
    return fix;
}

TEST(route_receiver, answers_the_position_its_sentences_carry_with_the_speed_of_the_step) {
    struct route_case {
        const char* what;
        route_point from, to;
        double metres; // between the two points
    };
    const route_case cases[] = {
        {"north-east, 100 m north", {55.7520567, 37.6261300}, {55.7529560, 37.6261300}, 100.0},
        {"south-west, 50 m west", {-33.4488970, -70.6692650}, {-33.4488970, -70.6698036}, 50.0},
        {"minutes rounding up to the next degree", {55.99999999, 37.99999999}, {55.99999999, 37.99999999}, 0.0},
    };
    for (const route_case& c : cases) {
        SCOPED_TRACE(c.what);
        route_receiver receiver({c.from, c.to}, 1600056300);
        receiver_reader reader(receiver.path());
        const auto [latitude, longitude, kmh] = fix_of(receiver.next());
        EXPECT_NEAR(latitude, c.to.latitude, 0.0000002);
        EXPECT_NEAR(longitude, c.to.longitude, 0.0000002);
        const int first_second = (1600056300 + 1) % 86400;
        ASSERT_TRUE(reader.reaches(latitude, longitude, first_second))
            << "the sentences never carried " << latitude << " " << longitude;
        EXPECT_NEAR(reader.fix.speed, c.metres * 3.6, c.metres * 3.6 * 0.01 + 0.1) << "km/h over one second";
        // The speed answered tells this fix from the one before at the same place (a car that stops).
        EXPECT_NEAR(kmh, reader.fix.speed, 0.001);
        EXPECT_TRUE(reader.fix.fix_3d);
        // Past the end the last point stays, standing.
        const answered_fix stood = fix_of(receiver.next());
        EXPECT_EQ(std::make_pair(stood.latitude, stood.longitude), std::make_pair(latitude, longitude));
        ASSERT_TRUE(reader.reaches(latitude, longitude, first_second + 1));
        EXPECT_EQ(reader.fix.speed, 0.0);
        EXPECT_EQ(stood.kmh, 0.0);
    }
}

// A receiver that reports no speed: the program reads none from its sentences, and the answer's speed is 0.
TEST(route_receiver, without_speed_sends_gga_alone_or_an_rmc_with_its_speed_empty) {
    using speed_sent = route_receiver::speed_sent;
    const route_point from{55.7520567, 37.6261300};
    const route_point to{55.7529560, 37.6261300}; // 100 m north
    for (const speed_sent sent : {speed_sent::in_rmc, speed_sent::no_rmc, speed_sent::empty_rmc}) {
        SCOPED_TRACE(static_cast<int>(sent));
        route_receiver receiver({from, to}, 1600056300, route_receiver::at_end::stand, sent);
        receiver_reader reader(receiver.path());
        const auto [latitude, longitude, kmh] = fix_of(receiver.next());
        ASSERT_TRUE(reader.reaches(latitude, longitude, (1600056300 + 1) % 86400, sent != speed_sent::no_rmc));
        EXPECT_EQ(reader.fix.speed_reported, sent == speed_sent::in_rmc);
        EXPECT_NEAR(reader.fix.speed, sent == speed_sent::in_rmc ? 360.0 : 0.0, 3.7);
        EXPECT_NEAR(kmh, reader.fix.speed, 0.001);
    }
}

// A receiver whose RMC comes every fifth second, its GGA every second: the program reads the speed from the RMC's
// seconds alone, and the answer's speed is 0 for the others.
TEST(route_receiver, sends_its_rmc_every_n_seconds_when_told) {
    std::vector<route_point> route{{55.7520567, 37.6261300}};
    for (int second = 1; second <= 12; ++second) {
        route.push_back({route.back().latitude + 0.0001, route.back().longitude}); // 11 m a second
    }
    constexpr int64_t start = 1600056300; // a whole multiple of 5 s
    route_receiver receiver(route, start);
    receiver.send_rmc_every(5);
    receiver_reader reader(receiver.path());
    for (int64_t second = 1; second <= 12; ++second) {
        SCOPED_TRACE(second);
        const bool rmc = second % 5 == 0;
        const auto [latitude, longitude, kmh] = fix_of(receiver.next());
        ASSERT_TRUE(reader.reaches(latitude, longitude, static_cast<int>((start + second) % 86400), rmc));
        EXPECT_EQ(reader.fix.speed_reported, rmc);
        EXPECT_NEAR(kmh, rmc ? 40.0 : 0.0, 0.1);
        if (rmc) {
            EXPECT_NEAR(kmh, reader.fix.speed, 0.001);
        }
    }
}

TEST(route_receiver, route_files_are_read_or_refused_by_line) {
    temp_folder folder;
    const auto good = folder.write("good", "# a short route\n55.75 37.62\n\n  55.751 37.621\r\n");
    const auto route = read_route(good);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[1].latitude, 55.751);
    EXPECT_EQ(route[1].longitude, 37.621);
    for (const char* bad : {"55.75\n",
                            "55.75 37.62 10\n",
                            "north east\n",
                            "91 37.62\n",
                            "55.75 181\n",
                            "drive 55.76 37.62\n",
                            "drive 55.76 37.62 0\n",
                            "drive 55.76 37.62 301\n",
                            "drive 91 37.62 40\n",
                            "drive 55.76 37.62 40 5\n",
                            "stand\n",
                            "stand -1\n",
                            "stand 1.5\n",
                            "stand 604800\n",
                            "stand 5 scatter 3 10\n",
                            "stand 5 scatter 10 3 1\n",
                            "stand 5 scatter 3 1001 1\n",
                            "stand 5 wobble 3 10 1\n",
                            "stand 5 drift -1 2 1\n",
                            "stand 5 scatter 3 10 1 2\n"}) {
        const auto file = folder.write("bad", std::string("55.75 37.62\n") + bad);
        try {
            read_route(file);
            ADD_FAILURE() << "read: " << bad;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(":2: "), std::string::npos) << error.what();
        }
    }
}

TEST(route_receiver, drives_at_the_speed_given_and_stands_the_seconds_given) {
    temp_folder folder;
    // 100 m north at 36 km/h: ten points of 10 m; then three seconds standing; then one point more.
    const auto route = read_route(folder.write("route", "55.7520567 37.6261300\n"
                                                        "drive 55.7529560 37.6261300 36\n"
                                                        "stand 3\n"
                                                        "# the next corner\n"
                                                        "55.7529560 37.6262900\n"));
    ASSERT_EQ(route.size(), 1u + 10 + 3 + 1);
    for (size_t i = 1; i <= 10; ++i) {
        EXPECT_NEAR(route[i].latitude - route[i - 1].latitude, 0.0000899, 0.0000001) << "point " << i;
        EXPECT_EQ(route[i].longitude, 37.6261300) << "point " << i;
    }
    EXPECT_EQ(route[10].latitude, 55.7529560);
    for (size_t i = 11; i <= 13; ++i) {
        EXPECT_EQ(route[i].latitude, route[10].latitude) << "point " << i;
        EXPECT_EQ(route[i].longitude, route[10].longitude) << "point " << i;
    }
    EXPECT_EQ(route[14].longitude, 37.6262900);
    // A drive or a stand needs a point to start from.
    for (const char* first : {"stand 5\n", "drive 55.75 37.62 40\n"}) {
        try {
            read_route(folder.write("no_start", first));
            ADD_FAILURE() << "read: " << first;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(":1: "), std::string::npos) << error.what();
        }
    }
}

// A scattered stand: the car stays where it stood, each fix put 3 to 10 m from it (and a drift's from the fix
// before), the same for the same seed; the drive after it starts where the car stands.
TEST(route_receiver, scatters_a_stand_about_where_the_car_stands) {
    temp_folder folder;
    const auto route = read_route(folder.write("route", "55.7520567 37.6261300\n"
                                                        "stand 20 scatter 3 10 7\n"
                                                        "stand 20 drift 0.5 1.5 7\n"
                                                        "drive 55.7529560 37.6261300 36\n"));
    ASSERT_EQ(route.size(), 1u + 20 + 20 + 10);
    for (size_t i = 1; i <= 40; ++i) {
        EXPECT_EQ(std::make_pair(route[i].latitude, route[i].longitude), std::make_pair(55.7520567, 37.6261300));
        const route_point& before = route[i - 1];
        const double metres = i <= 20 ? std::hypot(route[i].north_m, route[i].east_m)
                                      : std::hypot(route[i].north_m - before.north_m, route[i].east_m - before.east_m);
        EXPECT_GE(metres, i <= 20 ? 3.0 : 0.5) << "point " << i;
        EXPECT_LE(metres, i <= 20 ? 10.0 : 1.5) << "point " << i;
    }
    EXPECT_EQ(route[41].north_m, 0.0);
    EXPECT_NEAR(route[41].latitude - 55.7520567, 0.0000899, 0.0000001);
    EXPECT_EQ(read_route(folder.write("again", "55.7520567 37.6261300\nstand 20 scatter 3 10 7\n"))[20].east_m,
              route[20].east_m);
    // A seed's positions as they were before its stands reported speeds of their own (drawn apart from them).
    EXPECT_DOUBLE_EQ(route[1].north_m, 0.50150478087595951);
    EXPECT_DOUBLE_EQ(route[1].east_m, 3.4983947738628096);
    EXPECT_DOUBLE_EQ(route[40].north_m, -2.4598764096216126);
    EXPECT_DOUBLE_EQ(route[40].east_m, 1.2632107931183096);

    // Sent where the receiver puts the car.
    route_receiver receiver(route, 1600056300);
    receiver_reader reader(receiver.path());
    const auto [latitude, longitude, kmh] = fix_of(receiver.next());
    ASSERT_TRUE(reader.reaches(latitude, longitude, (1600056300 + 1) % 86400));
    EXPECT_NEAR(latitude, 55.75206117, 0.000000005);
    EXPECT_NEAR(longitude, 37.62618583, 0.000000005);
    EXPECT_NEAR(kmh, reader.fix.speed, 0.001);
    const double off_m =
        std::hypot((latitude - 55.7520567) * 111195.0,
                   (longitude - 37.6261300) * 111195.0 * std::cos(55.7520567 * 3.14159265358979 / 180));
    EXPECT_NEAR(off_m, std::hypot(route[1].north_m, route[1].east_m), 0.05);
}

// While the car stands the receiver reports a speed of its own: a scattered or drifting stand's fixes 0 to 1 knot,
// drawn from the stand's seed (the same again for the same seed), a plain stand's exactly 0, after a scattered
// stand too. The answer's speed is what the program reads from the RMC.
TEST(route_receiver, a_stand_reports_a_standing_speed_of_its_own) {
    struct stand_case {
        const char* what;
        const char* stands; // the route's lines after its first point; the last 20 points are the stand's
        bool wanders;       // 0 to 1 knot, else 0
    };
    const stand_case cases[] = {
        {"plain", "stand 20\n", false},
        {"scattered", "stand 20 scatter 3 10 7\n", true},
        {"drifting", "stand 20 drift 0.5 1.5 11\n", true},
        {"plain after a scattered one", "stand 3 scatter 3 10 7\nstand 20\n", false},
    };
    temp_folder folder;
    for (const stand_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = std::string("55.7520567 37.6261300\n") + c.stands;
        const auto route = read_route(folder.write("route", text));
        ASSERT_GE(route.size(), 21u);
        const size_t first = route.size() - 20;
        std::vector<double> knots;
        for (size_t i = first; i < route.size(); ++i) {
            knots.push_back(route[i].standing_knots);
            EXPECT_GE(route[i].standing_knots, 0.0) << "point " << i;
            EXPECT_LT(route[i].standing_knots, c.wanders ? 1.0 : 0.000001) << "point " << i;
        }
        EXPECT_EQ(std::count(knots.begin(), knots.end(), knots.front()) < 20, c.wanders) << "not all the same";
        const auto again = read_route(folder.write("again", text));
        for (size_t i = first; i < route.size(); ++i) {
            EXPECT_EQ(again[i].standing_knots, route[i].standing_knots) << "point " << i;
        }

        route_receiver receiver(route, 1600056300);
        receiver_reader reader(receiver.path());
        for (size_t i = 1; i < first; ++i) {
            receiver.next();
        }
        std::vector<double> sent;
        for (size_t i = first; i < route.size(); ++i) {
            SCOPED_TRACE(i);
            const auto [latitude, longitude, kmh] = fix_of(receiver.next());
            ASSERT_TRUE(reader.reaches(latitude, longitude, static_cast<int>((1600056300 + i) % 86400)));
            EXPECT_TRUE(reader.fix.speed_reported);
            EXPECT_NEAR(kmh, reader.fix.speed, 0.001);
            // Knots to two decimals, as the RMC carries them.
            EXPECT_NEAR(kmh, std::round(route[i].standing_knots * 100) / 100 * 1.852, 0.001);
            if (!c.wanders) {
                EXPECT_EQ(reader.fix.speed, 0.0);
                EXPECT_EQ(kmh, 0.0);
            }
            sent.push_back(kmh);
        }
        EXPECT_EQ(std::count(sent.begin(), sent.end(), sent.front()) < 20, c.wanders) << "not all the same";
    }
}

TEST(route_receiver, a_loop_goes_on_from_its_last_point_to_its_first) {
    const route_point first{55.7520567, 37.6261300};
    const route_point last{55.7529560, 37.6261300}; // 100 m north
    route_receiver receiver({first, last}, 1600056300, route_receiver::at_end::loop);
    receiver_reader reader(receiver.path());
    const auto [last_latitude, last_longitude, last_kmh] = fix_of(receiver.next());
    ASSERT_TRUE(reader.reaches(last_latitude, last_longitude, (1600056300 + 1) % 86400));
    const auto [latitude, longitude, kmh] = fix_of(receiver.next());
    EXPECT_NEAR(latitude, first.latitude, 0.0000002);
    EXPECT_NEAR(longitude, first.longitude, 0.0000002);
    ASSERT_TRUE(reader.reaches(latitude, longitude, (1600056300 + 2) % 86400));
    EXPECT_NEAR(reader.fix.speed, 360.0, 3.7) << "km/h back over the 100 m in one second";
    EXPECT_NEAR(kmh, reader.fix.speed, 0.001);
}

} // namespace
} // namespace zel::test
