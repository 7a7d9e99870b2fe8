// route_receiver: a GPS receiver on a pseudo-terminal (nmea_pty, answering at every speed) that sends, over and
// over, GSA, RMC and GGA sentences of the route's current point: its position, the speed and course from the
// point before it at one point a second, 8 satellites and PDOP 1.8 (an accurate 3D fix), and the time of the
// start plus one second a point. While the car stands (a point at the place of the one before) the speed sent is
// the point's standing_knots, course 0: 0 on a plain stand, the receiver's own wandering 0 to 1 knot on a
// scattered one. The journeys step it by their "drive" steps; the trial's receiver
// (nmea_receiver) steps it once a second of real time and loops its route. A route without points stands still
// at one point. A receiver that reports no speed sends GGA without RMC (speed_sent::no_rmc) or an RMC whose
// speed and course are empty (speed_sent::empty_rmc); send_speed changes that from the next point on (a
// receiver re-set, whose RMC stops while its GGA goes on, and one whose RMC comes back). A receiver may send its RMC
// only every N seconds (send_rmc_every: the points whose time is a whole multiple of N seconds), GGA every second.
// Owns the route and its
// pseudo-terminal; used from one thread (the pseudo-terminal's writer thread only copies the sentences under its own
// lock).
//
//   state        event    next                                   sent
//   point i      next()   point i + 1                            the sentences of point i + 1, speed from point i
//                                                                (its standing_knots when at point i's place)
//   last point   next()   last point (at_end::stand)             the same position, its standing_knots
//   last point   next()   the first point (at_end::loop)         the first point, speed from the last
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/gps_receiver/nmea_pty.h"

namespace nmea_tools {

struct route_point {
    double latitude = 0;  // decimal degrees, north positive: where the car is
    double longitude = 0; // decimal degrees, east positive
    // How far from there the receiver puts the car (a standing receiver's scatter), metres north and east; the
    // speed sent is the car's, from where it was the point before.
    double north_m = 0;
    double east_m = 0;
    // The speed the receiver reports while the car stands here (at the place of the point before), knots: a
    // standing receiver's Doppler speed, not the car's.
    double standing_knots = 0;
};

// A route file, one step a line; blank lines and lines starting with "#" are skipped:
//   LAT LON              a point one second after the one before (decimal degrees)
//   drive LAT LON KMH    from the last point straight to LAT LON at KMH km/h, a point a second, the last at LAT LON
//   stand SECONDS        the last point again, once a second for SECONDS whole seconds (speed 0)
//   stand SECONDS scatter MIN MAX SEED
//                        the car stands at the last point for SECONDS whole seconds, the receiver putting each
//                        second's fix MIN to MAX metres from it in a direction of its own and reporting a speed of
//                        its own, 0 to 1 knot (standing_knots)
//   stand SECONDS drift MIN MAX SEED
//                        the same, each second's fix MIN to MAX metres from the second before in a direction of
//                        its own, from where the last point's fix was (a slow wander)
// The same SEED (a whole number) gives the same fixes and speeds. A "drive" after a scattered stand starts where the
// car stands. "drive" and "stand" need a point before them. Throws std::runtime_error naming the line that cannot be
// read (or the file, when it cannot be opened or its route would last longer than a week).
std::vector<route_point> read_route(const std::filesystem::path& file);

class route_receiver {
public:
    enum class at_end { stand, loop };
    enum class speed_sent { in_rmc, no_rmc, empty_rmc };

    // The point where a receiver without a route stands.
    static route_point standing_point();

    // Starts sending the first point (an empty route: standing_point()); start_seconds is the wall clock of the
    // first point (seconds since 1970, UTC).
    route_receiver(std::vector<route_point> route, int64_t start_seconds, at_end end = at_end::stand,
                   speed_sent speed = speed_sent::in_rmc);

    const std::string& path() const {
        return pty_.path();
    }
    // How the next points carry their speed (the point sent now keeps its sentences).
    void send_speed(speed_sent speed) {
        speed_ = speed;
    }
    // The RMC of every seconds-th point alone (1, the default: every point's), from the next point on; the points
    // between send GGA alone, without speed.
    void send_rmc_every(int64_t seconds) {
        rmc_every_ = std::max<int64_t>(seconds, 1);
    }
    // Moves on to the next point and sends it; returns "LAT LON KMH" of the fix now sent, the position (with its
    // scatter) in decimal degrees and the speed in km/h as the sentences carry them (degrees and minutes to five
    // decimals, knots to two). The speed tells a car that stops from its last moving fix at the same place; while
    // the car stands it is the point's standing_knots, and 0 when the sentences carry none.
    std::string next();

private:
    void send();

    std::vector<route_point> route_;
    at_end end_;
    speed_sent speed_;
    int64_t rmc_every_ = 1;
    size_t at_ = 0;
    size_t from_ = 0;     // the point before at_, when the last next() moved
    bool moved_ = false;  // the last next() moved to another point
    double sent_kmh_ = 0; // the speed of the sentences sent, as a reader of their knots gets it
    int64_t seconds_;
    nmea_pty pty_{0};
};

} // namespace nmea_tools
