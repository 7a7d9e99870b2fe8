/*
 * Turns a route text into one fix per second and feeds a pseudo-terminal the NMEA sentences of the
 * current fix. read_route expands each line of the file into points: plain "LAT LON" points,
 * "drive" lines interpolated at a given speed, and "stand" lines that repeat or scatter the last
 * point. route_receiver walks those points one per second. Its constructor sends the first point's
 * sentences, and each next() moves on, sends the new sentences and returns what a reader of them
 * should decode. Speed and course come from the distance and bearing between the previous point
 * and the current one.
 */
#include "tools/gps_receiver/route_receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace nmea_tools {
namespace {

constexpr double earth_radius_m = 6371000.0;
// Multiplying metres per second by this gives knots. With one point a second, the metres between
// two neighbouring points are their speed.
constexpr double metres_per_second_in_knots = 3600.0 / 1852.0;
constexpr double kmh_in_knot = 1.852;
constexpr double pi = 3.14159265358979323846;
// A route's speeds, and its length: a point a second for a week at most.
constexpr double min_kmh = 1;
constexpr double max_kmh = 300;
// 604800 points, one week of seconds; read_route refuses any line that would push the route past
// this.
constexpr size_t max_points = 7 * 24 * 3600;
// A stand's scatter, in metres from where the car stands or from the second before.
constexpr double max_scatter_m = 1000;

double radians(double degrees) {
    return degrees * pi / 180.0;
}

// An angle as NMEA writes it (degrees, then minutes to five decimals), and the decimal degrees that text means.
struct nmea_angle {
    std::string text;
    double degrees;
};

// The sign is dropped from the text and kept only in degrees, and the caller writes the hemisphere
// letter. For 55.7520567 with two degree digits: 0.7520567 × 60 = 45.123402 minutes, rounded to
// 4512340 hundred-thousandths, giving the text "5545.12340" and degrees 55.7520566667.
nmea_angle nmea_of(double value, int degree_digits) {
    const double magnitude = std::fabs(value);
    int whole = static_cast<int>(magnitude);
    long minutes_e5 = std::lround((magnitude - whole) * 60.0 * 100000.0);
    // Rounding can reach a full 60 minutes. For example, 10.9999999999 gives 6000000, which
    // carries to 11 degrees and "1100.00000" instead of a minute field of 60.
    if (minutes_e5 >= 60L * 100000) {
        ++whole;
        minutes_e5 -= 60L * 100000;
    }
    char text[48]; // room for any int and long the format can print
    std::snprintf(text, sizeof text, "%0*d%02ld.%05ld", degree_digits, whole, minutes_e5 / 100000, minutes_e5 % 100000);
    // Degrees are rebuilt from the rounded minutes, so they equal what a reader parsing the text
    // would get.
    const double degrees = whole + static_cast<double>(minutes_e5) / 100000.0 / 60.0;
    return {text, value < 0 ? -degrees : degrees};
}

double distance_m(const route_point& a, const route_point& b) {
    const double dlat = radians(b.latitude - a.latitude);
    const double dlon = radians(b.longitude - a.longitude);
    const double h = std::sin(dlat / 2) * std::sin(dlat / 2) + std::cos(radians(a.latitude)) *
                                                                   std::cos(radians(b.latitude)) * std::sin(dlon / 2) *
                                                                   std::sin(dlon / 2);
    return 2 * earth_radius_m * std::asin(std::sqrt(h));
}

double course_deg(const route_point& a, const route_point& b) {
    const double y = std::sin(radians(b.longitude - a.longitude)) * std::cos(radians(b.latitude));
    const double x =
        std::cos(radians(a.latitude)) * std::sin(radians(b.latitude)) -
        std::sin(radians(a.latitude)) * std::cos(radians(b.latitude)) * std::cos(radians(b.longitude - a.longitude));
    // atan2 gives -180 to 180 degrees; adding 360 and taking fmod maps this into 0 up to but
    // excluding 360, so due west becomes 270.
    return std::fmod(std::atan2(y, x) * 180.0 / pi + 360.0, 360.0);
}

bool on_earth(const route_point& point) {
    return std::fabs(point.latitude) <= 90 && std::fabs(point.longitude) <= 180;
}

// Where the receiver puts the car: its place moved by the point's scatter.
route_point sent_place(const route_point& point) {
    const double latitude = point.latitude + point.north_m / earth_radius_m * 180.0 / pi;
    double longitude =
        point.longitude + point.east_m / (earth_radius_m * std::cos(radians(point.latitude))) * 180.0 / pi;
    // An offset moves longitude by at most one wrap across the antimeridian, while latitude is
    // clamped at the poles instead.
    longitude = longitude > 180 ? longitude - 360 : longitude < -180 ? longitude + 360 : longitude;
    return {std::clamp(latitude, -90.0, 90.0), longitude};
}

// The fixes of a scattered stand (read_route's "stand SECONDS scatter|drift MIN MAX SEED") at the place of from,
// each with a standing speed of 0 to 1 knot; the random numbers are mt19937's, the same on every platform. The
// speeds come from a generator of their own, so that a seed's positions stay those it gave before the speeds.
void add_scattered_stand(std::vector<route_point>& route, const route_point& from, long seconds, bool drift,
                         double min_m, double max_m, uint32_t seed) {
    // The same seed gives the same stand: positions draw two numbers a second from this generator,
    // and speeds draw one from the other.
    std::mt19937 random(seed);
    std::mt19937 speeds(seed ^ 0x9e3779b9u);
    // Scales a 32-bit draw into [0, 1).
    auto unit = [](std::mt19937& generator) { return static_cast<double>(generator()) / 4294967296.0; };
    route_point point = from;
    for (long i = 0; i < seconds; ++i) {
        const double metres = min_m + (max_m - min_m) * unit(random);
        const double angle = 2.0 * pi * unit(random);
        // With scatter, each second's fix lies around from's place. With drift, each offset adds
        // to the previous second's, a random walk that starts from from's own offset.
        point.north_m = (drift ? point.north_m : 0.0) + metres * std::cos(angle);
        point.east_m = (drift ? point.east_m : 0.0) + metres * std::sin(angle);
        point.standing_knots = unit(speeds);
        route.push_back(point);
    }
}

} // namespace

std::vector<route_point> read_route(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read the route " + file.string());
    }
    std::vector<route_point> route;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Blank lines and lines whose first non-blank character is # are skipped; a line holding
        // only a carriage return also counts as blank.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') {
            continue;
        }
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string first;
        words >> first;
        route_point point;
        double kmh = 0;
        long seconds = 0;
        std::string rest;
        if (first == "drive" || first == "stand") {
            if (route.empty()) {
                throw std::runtime_error(where + "\"" + first + "\" before the first point: " + line);
            }
        } else {
            // Not a keyword: the stream is rewound so that the first word is read again as the
            // latitude.
            words.str(line);
            words.clear();
        }
        if (first == "drive") {
            if (!(words >> point.latitude >> point.longitude >> kmh) || (words >> rest) || !on_earth(point) ||
                !(kmh >= min_kmh && kmh <= max_kmh)) {
                throw std::runtime_error(where + "not \"drive LAT LON KMH\" (KMH from 1 to 300): " + line);
            }
            const route_point from{route.back().latitude, route.back().longitude};
            const double metres = distance_m(from, point);
            // One point a second: 1000 metres at 36 km/h (10 m/s) take 100 steps. The small
            // epsilon keeps an exact 100.0 from becoming 101 through float error, and a zero
            // distance still takes one second.
            const long steps = std::max(1L, static_cast<long>(std::ceil(metres / (kmh / 3.6) - 1e-9)));
            if (route.size() + static_cast<size_t>(steps) > max_points) {
                throw std::runtime_error(where + "the route would last longer than a week: " + line);
            }
            // Starts at 1 because the from point is already in the route, and the last step lands
            // exactly on the target. Interpolation is linear in degrees.
            for (long i = 1; i <= steps; ++i) {
                const double part = static_cast<double>(i) / static_cast<double>(steps);
                route.push_back({from.latitude + (point.latitude - from.latitude) * part,
                                 from.longitude + (point.longitude - from.longitude) * part});
            }
        } else if (first == "stand") {
            std::string how;
            double min_m = 0, max_m = 0;
            uint32_t seed = 0;
            // Either nothing follows the seconds, or a word followed by three numbers; a word with
            // fewer numbers fails.
            const bool read = words >> seconds && (!(words >> how) || (words >> min_m >> max_m >> seed));
            const bool scattered = how == "scatter" || how == "drift";
            // A plain stand leaves min and max at 0, which passes the metre check. seconds < 0 is
            // tested before the size sum, so a negative count is never cast. Zero seconds adds
            // nothing.
            if (!read || (words >> rest) || (!how.empty() && !scattered) || seconds < 0 ||
                route.size() + static_cast<size_t>(seconds) > max_points ||
                !(min_m >= 0 && max_m >= min_m && max_m <= max_scatter_m)) {
                throw std::runtime_error(where +
                                         "not \"stand SECONDS\" or \"stand SECONDS scatter|drift MIN MAX SEED\" "
                                         "(whole seconds, at most a week; metres up to 1000): " +
                                         line);
            }
            if (scattered) {
                add_scattered_stand(route, route.back(), seconds, how == "drift", min_m, max_m, seed);
            } else {
                // The last fix again, its scatter too, but a plain stand reports no speed of its own.
                route_point stood = route.back();
                stood.standing_knots = 0;
                route.insert(route.end(), static_cast<size_t>(seconds), stood);
            }
        } else {
            if (!(words >> point.latitude >> point.longitude) || (words >> rest) || !on_earth(point)) {
                throw std::runtime_error(where + "not \"LAT LON\": " + line);
            }
            if (route.size() + 1 > max_points) {
                throw std::runtime_error(where + "the route would last longer than a week: " + line);
            }
            route.push_back(point);
        }
    }
    return route;
}

// Used as the whole route when the given one is empty.
route_point route_receiver::standing_point() {
    return {55.7520567, 37.6261300};
}

// Sends the first point's sentences at once, so the pty has output before the first next().
route_receiver::route_receiver(std::vector<route_point> route, int64_t start_seconds, at_end end, speed_sent speed)
    : route_(route.empty() ? std::vector<route_point>{standing_point()} : std::move(route)), end_(end), speed_(speed),
      seconds_(start_seconds) {
    send();
}

// Moves one point and one second on. At the end of a route that does not loop, or of a one-point
// loop, the last fix repeats with moved_ false, so it reports as standing.
std::string route_receiver::next() {
    from_ = at_;
    if (at_ + 1 < route_.size()) {
        ++at_;
        moved_ = true;
    } else {
        // A loop's first point follows its last as any point follows the one before.
        moved_ = end_ == at_end::loop && route_.size() > 1;
        if (moved_) {
            at_ = 0;
        }
    }
    ++seconds_;
    send();
    // Returns the latitude and longitude as the decimal degrees the NMEA text rounds to, plus the
    // km/h actually written, so a check against a parsed sentence compares equal values.
    const route_point point = sent_place(route_[at_]);
    char text[96];
    std::snprintf(text, sizeof text, "%.8f %.8f %.3f", nmea_of(point.latitude, 2).degrees,
                  nmea_of(point.longitude, 3).degrees, sent_kmh_);
    return text;
}

void route_receiver::send() {
    const route_point& point = route_[at_];
    const route_point place = sent_place(point);
    const nmea_angle latitude = nmea_of(place.latitude, 2);
    const nmea_angle longitude = nmea_of(place.longitude, 3);
    const char* north = place.latitude < 0 ? "S" : "N";
    const char* east = place.longitude < 0 ? "W" : "E";
    const route_point& before = route_[from_];
    // A fix counts as standing when no step was taken or the step kept the same place. Scatter
    // offsets do not count here, because the comparison uses the points' own coordinates;
    // scattered fixes therefore report their standing_knots.
    const bool stands = !moved_ || (before.latitude == point.latitude && before.longitude == point.longitude);
    double knots = point.standing_knots;
    double course = 0;
    if (!stands) {
        // Points are a second apart, so 10 metres give 10 × 3600 / 1852 ≈ 19.44 knots, which is 36
        // km/h.
        knots = distance_m(before, point) * metres_per_second_in_knots;
        course = course_deg(before, point);
    }
    const std::time_t now = static_cast<std::time_t>(seconds_);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char time[40];
    char date[40];
    std::snprintf(time, sizeof time, "%02d%02d%02d.00", utc.tm_hour, utc.tm_min, utc.tm_sec);
    std::snprintf(date, sizeof date, "%02d%02d%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year % 100);
    // RMC goes out only on seconds divisible by rmc_every_ and never in no_rmc mode. Only in_rmc
    // mode fills its speed and course fields.
    const bool rmc_sent = speed_ != speed_sent::no_rmc && seconds_ % rmc_every_ == 0;
    char speed[48] = "";
    char course_text[48] = "";
    if (speed_ == speed_sent::in_rmc && rmc_sent) {
        std::snprintf(speed, sizeof speed, "%.2f", knots);
        std::snprintf(course_text, sizeof course_text, "%.1f", course);
    }
    // Parsed back from the two-decimal text, so it matches the sentence: 19.44 knots become
    // 36.00288 km/h, and an empty field gives 0.
    sent_kmh_ = std::strtod(speed, nullptr) * kmh_in_knot;
    char rmc[256];
    std::snprintf(rmc, sizeof rmc, "GPRMC,%s,A,%s,%s,%s,%s,%s,%s,%s,,,A", time, latitude.text.c_str(), north,
                  longitude.text.c_str(), east, speed, course_text, date);
    char gga[160];
    std::snprintf(gga, sizeof gga, "GPGGA,%s,%s,%s,%s,%s,1,08,0.9,150.5,M,14.0,M,,", time, latitude.text.c_str(), north,
                  longitude.text.c_str(), east);
    // Each call replaces the whole set: GSA first, then RMC when due, then GGA. The GSA line and
    // the GGA fix, satellite and altitude fields are constant text.
    pty_.set_sentences(nmea_line("GPGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.8,0.9,1.5") +
                       (rmc_sent ? nmea_line(rmc) : std::string()) + nmea_line(gga));
}

} // namespace nmea_tools
