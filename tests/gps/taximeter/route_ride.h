// Rides as the route receiver sends them (tools/gps_receiver/route_receiver.h), for the taximeter tests: the
// trial's city route (tools/gps_receiver/city.route), its stands scattered by the route file's own "scatter" and
// "drift" steps when asked (their fixes reporting the receiver's standing speed of 0 to 1 knot), turned into the
// fixture's rows.
#pragma once

#include "tests/gps/taximeter/taximeter_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/gps_receiver/route_receiver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zel::gps::testing {

// The trial's city route; with stand_words, each "stand SECONDS" line gets them after its seconds, and then a seed
// of its own (seed, seed + 1, ...): "scatter 3 10" makes every stand a scattered one.
inline std::vector<nmea_tools::route_point> city_route(const std::string& stand_words = "", uint32_t seed = 1) {
    const char* root = std::getenv("MORVIK_SOURCE_DIR");
    const std::string file = std::string(root ? root : ".") + "/tools/gps_receiver/city.route";
    if (stand_words.empty()) {
        return nmea_tools::read_route(file);
    }
    std::ifstream in(file);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first;
        long seconds = 0;
        if (words >> first >> seconds && first == "stand") {
            line = "stand " + std::to_string(seconds) + " " + stand_words + " " + std::to_string(seed++);
        }
        text += line + "\n";
    }
    const zel::test::temp_folder folder;
    return nmea_tools::read_route(folder.write("city.route", text));
}

// The speed the route receiver reports while the car stands at the point, km/h: its standing knots (a scattered
// stand's 0 to 1, else 0) as its RMC carries them, to two decimals.
inline float standing_kmh(const nmea_tools::route_point& point) {
    char knots[32];
    std::snprintf(knots, sizeof knots, "%.2f", point.standing_knots);
    return static_cast<float>(std::strtod(knots, nullptr) * 1.852);
}

// The route's fixes, a second apart from second 1, each where the receiver puts the car (its scatter included)
// and reporting the car's speed over the second before, or while the car stands the receiver's standing speed,
// as the route receiver sends them, up to the first fix of the stops-th stop (a point where the car stands after
// moving).
inline ride route_ride(const std::vector<nmea_tools::route_point>& route, int stops) {
    constexpr double metres_a_degree = 6372795.0 * 0.017453292519943295;
    const double east_a_degree = metres_a_degree * std::cos(base_latitude * 0.017453292519943295);
    ride rows;
    int stopped = 0;
    double last_north = 0, last_east = 0;
    float last_kmh = 0.0f;
    for (size_t i = 0; i < route.size() && stopped < stops; ++i) {
        const double north = (route[i].latitude - base_latitude) * metres_a_degree;
        const double east = (route[i].longitude - base_longitude) * east_a_degree;
        float kmh = 0.0f; // the car's
        if (i > 0) {
            kmh = static_cast<float>(std::hypot(north - last_north, east - last_east) * 3.6);
            if (kmh == 0.0f && last_kmh > 0.0f) {
                ++stopped;
            }
        }
        last_north = north;
        last_east = east;
        last_kmh = kmh;
        event row =
            fix_at(static_cast<int64_t>(i) + 1, north + route[i].north_m, kmh > 0.0f ? kmh : standing_kmh(route[i]));
        row.east_m = east + route[i].east_m;
        rows.push_back(row);
    }
    return rows;
}

} // namespace zel::gps::testing
