// A bench of receivers for the taximeter: routes a car drives (its true place and speed every second), receivers
// that report its speed as real ones do (exactly, with Doppler noise, 0 to 1 knot while standing, 0.00 while moving,
// not at all, or every fifth second) and errors on top of their positions (none, a place held while standing,
// independent per fix, a wander correlated over tens of seconds, a standing scatter of 3-10 or 20-50 m, a drift),
// each turned into the fixture's rows from a seed. The reference of a route is the same route from perfect fixes
// with the speed reported exactly; the same drive begun a fraction of a second later against the receiver's seconds
// measures how far the reference itself moves with where the car brakes and drives off between two fixes.
#pragma once

#include "tests/gps/taximeter/route_ride.h"
#include "tests/gps/taximeter/seeded_noise.h"
#include "tests/gps/taximeter/taximeter_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace zel::gps::testing::bench {

// Where the car is at a whole second since the ride's start, and how fast it goes (0: it stands).
struct truth {
    int64_t at_s = 0;
    double north = 0.0;
    double east = 0.0;
    double speed_ms = 0.0;
};

struct route {
    std::vector<truth> fixes;
    std::vector<int64_t> waiting_declared_s; // the driver declares the waiting at these seconds (the car stands)
};

// A car driven by operations, integrated in steps of a twentieth of a second and sampled every whole second.
class car {
public:
    // The car's drive begins late_s after a whole second of the receiver's clock (a receiver's fixes come at its own
    // seconds, whenever the car brakes or drives off).
    explicit car(double late_s = 0.0) {
        run(late_s, 0.0, 0.0);
    }
    // To the speed at the acceleration (m/s^2), turning at turn_deg_s degrees a second (left positive).
    car& accelerate(double to_kmh, double a_ms2, double turn_deg_s = 0.0) {
        const double to = to_kmh / 3.6;
        run(std::fabs(to - speed_) / a_ms2, to > speed_ ? a_ms2 : -a_ms2, turn_deg_s);
        speed_ = to;
        return *this;
    }
    car& stop(double a_ms2) {
        run(speed_ / a_ms2, -a_ms2, 0.0);
        speed_ = 0.0;
        return *this;
    }
    car& cruise(double metres, double turn_deg_s = 0.0) {
        return run(metres / speed_, 0.0, turn_deg_s);
    }
    car& cruise_for(double seconds, double turn_deg_s = 0.0) {
        return run(seconds, 0.0, turn_deg_s);
    }
    // A turn of degrees (left positive) on a circle of the radius, at the speed the car has.
    car& turn(double degrees, double radius_m) {
        const double rate = speed_ / radius_m * 180.0 / std::numbers::pi;
        return run(std::fabs(degrees) / rate, 0.0, degrees > 0 ? rate : -rate);
    }
    car& stand(double seconds) {
        return run(seconds, 0.0, 0.0);
    }
    // Into reverse, or back into a forward gear: the car stands.
    car& reverse() {
        direction_ = -direction_;
        return *this;
    }
    int64_t now_s() const {
        return static_cast<int64_t>(steps_ / steps_a_second);
    }
    std::vector<truth> fixes() const {
        return fixes_;
    }

private:
    static constexpr int steps_a_second = 20;

    car& run(double seconds, double a_ms2, double turn_deg_s) {
        const auto steps = static_cast<int64_t>(std::llround(seconds * steps_a_second));
        constexpr double dt = 1.0 / steps_a_second;
        for (int64_t i = 0; i < steps; ++i) {
            const double before = speed_;
            speed_ = std::max(0.0, speed_ + a_ms2 * dt);
            const double mean = (before + speed_) / 2.0;
            heading_ += turn_deg_s * std::numbers::pi / 180.0 * dt;
            north_ += direction_ * mean * dt * std::cos(heading_);
            east_ += direction_ * mean * dt * std::sin(heading_);
            if (++steps_ % steps_a_second == 0) {
                // A speed within a hundredth of a millimetre a second of 0 is a car that stands.
                fixes_.push_back({now_s(), north_, east_, speed_ < 1e-5 ? 0.0 : speed_});
            }
        }
        return *this;
    }

    int64_t steps_ = 0;
    double north_ = 0.0;
    double east_ = 100.0; // off the fixture's meridian, which it reads as on the road
    double heading_ = 0.0;
    double speed_ = 0.0;
    double direction_ = 1.0;
    std::vector<truth> fixes_;
};

// The trial's first ride (tools/gps_receiver/city.route up to the third square), the waiting declared five seconds
// into the stand at the pick-up. Its places are the route's at whole seconds; late_s reads each fix that much of the
// way to the next place.
inline route trial_first_ride(double late_s) {
    route out;
    const ride rows = route_ride(city_route(), 3);
    for (size_t i = 0; i < rows.size(); ++i) {
        const event& row = rows[i];
        const event& next = rows[std::min(i + 1, rows.size() - 1)];
        const bool moves = next.north_m != row.north_m || next.east_m != row.east_m;
        out.fixes.push_back({row.at_s, row.north_m + (next.north_m - row.north_m) * late_s,
                             row.east_m + (next.east_m - row.east_m) * late_s,
                             (late_s > 0.0 && moves ? next.speed : row.speed) / 3.6});
    }
    out.waiting_declared_s.push_back(5);
    return out;
}

// 300 m to the jam's tail, ten minutes in it (crawling at 3 to 8 km/h for 5 to 20 s, standing 3 to 15 s between),
// and out of it.
inline route jam(uint32_t seed, double late_s) {
    seeded_noise random(seed);
    car c(late_s);
    c.stand(3).accelerate(40, 1.5).cruise(300).stop(2).stand(10);
    const int64_t end_s = c.now_s() + 600;
    while (c.now_s() < end_s) {
        c.accelerate(random.between(3, 8), 0.5, random.between(-2, 2))
            .cruise_for(random.between(5, 20))
            .stop(1)
            .stand(random.between(3, 15));
    }
    c.accelerate(30, 1.5).cruise(200).stop(2).stand(3);
    return {c.fixes(), {}};
}

// 300 m to a parking place, in and out of it with three reversals, a minute and a half parked, and away.
inline route parking(uint32_t seed, double late_s) {
    seeded_noise random(seed);
    car c(late_s);
    c.stand(3).accelerate(30, 1.5).cruise(300).stop(2).stand(2);
    c.reverse().accelerate(5, 0.5, 12).cruise(random.between(5, 9), 15).stop(0.7).stand(2);
    c.reverse().accelerate(5, 0.5, -10).cruise(random.between(4, 7), -10).stop(0.7).stand(2);
    c.reverse().accelerate(4, 0.5).cruise(random.between(2, 5)).stop(0.7).stand(90);
    c.reverse().accelerate(10, 0.7, 10).cruise(10, 12).accelerate(30, 1.5).cruise(200).stop(2).stand(3);
    return {c.fixes(), {}};
}

// 400 m, a U-turn, 400 m back, a roundabout taken three quarters round, 300 m.
inline route u_turns_and_a_roundabout(uint32_t seed, double late_s) {
    seeded_noise random(seed);
    car c(late_s);
    c.stand(3).accelerate(40, 1.5).cruise(400).accelerate(12, 2).turn(180, random.between(5, 8));
    c.accelerate(40, 1.5).cruise(400).accelerate(20, 2).turn(-30, 15).turn(270, random.between(15, 25));
    c.turn(-60, 15).accelerate(40, 1.5).cruise(300).stop(2).stand(3);
    return {c.fixes(), {}};
}

// 6.5 km of road at 40 to 90 km/h with bends.
inline route road(uint32_t seed, double late_s) {
    seeded_noise random(seed);
    car c(late_s);
    c.stand(3).accelerate(60, 1.5);
    for (int leg = 0; leg < 10; ++leg) {
        c.accelerate(random.between(40, 90), 1.0).cruise(500, random.between(-1.5, 1.5));
    }
    c.stop(2).stand(3);
    return {c.fixes(), {}};
}

// Four lights of 40 to 60 s, braking at 2.5 m/s^2 and driving off at 2 m/s^2, 300 m apart; with the waiting, the
// driver declares it three seconds into a stand of two and a half minutes at the pick-up and into each light.
inline route lights(uint32_t seed, bool waiting, double late_s) {
    seeded_noise random(seed);
    car c(late_s);
    route out;
    c.stand(waiting ? 150 : 3);
    if (waiting) {
        out.waiting_declared_s.push_back(3);
    }
    for (int light = 0; light < 4; ++light) {
        c.accelerate(50, 2).cruise(300).stop(2.5);
        if (waiting) {
            out.waiting_declared_s.push_back(c.now_s() + 3);
        }
        c.stand(random.between(40, 60));
    }
    c.accelerate(50, 2).cruise(200).stop(2.5).stand(3);
    out.fixes = c.fixes();
    return out;
}

struct route_kind {
    const char* name;
    // The route from the seed, the car's drive late_s after the receiver's whole seconds (0 for the reference).
    route (*make)(uint32_t seed, double late_s);
};

inline const route_kind routes[] = {
    {"trial_first_ride", [](uint32_t, double late_s) { return trial_first_ride(late_s); }},
    {"jam", jam},
    {"parking", parking},
    {"u_turns_and_a_roundabout", u_turns_and_a_roundabout},
    {"road_6_5_km", road},
    {"lights", [](uint32_t seed, double late_s) { return lights(seed, false, late_s); }},
    {"lights_waiting", [](uint32_t seed, double late_s) { return lights(seed, true, late_s); }},
};

// The route of that name from the seed, as the reference drives it; none for a name no route has.
inline route route_named(const std::string& name, uint32_t seed) {
    for (const route_kind& kind : routes) {
        if (name == kind.name) {
            return kind.make(seed, 0.0);
        }
    }
    return {};
}

// How a receiver reports the speed.
enum class speed_kind { exact, doppler, standing_knot, zero_while_moving, none, rmc_every_5_s };
// How its positions stray.
enum class error_kind { none, held, independent_1_2, independent_2_3, wander, scatter_3_10, scatter_20_50, drift };

struct receiver {
    speed_kind speed;
    error_kind error;
};

inline const char* name_of(speed_kind kind) {
    switch (kind) {
    case speed_kind::exact:
        return "exact";
    case speed_kind::doppler:
        return "doppler";
    case speed_kind::standing_knot:
        return "standing_0_1_kn";
    case speed_kind::zero_while_moving:
        return "zero_while_moving";
    case speed_kind::none:
        return "no_speed";
    case speed_kind::rmc_every_5_s:
        return "rmc_every_5_s";
    }
    return "";
}

inline const char* name_of(error_kind kind) {
    switch (kind) {
    case error_kind::none:
        return "none";
    case error_kind::held:
        return "held";
    case error_kind::independent_1_2:
        return "independent_1_2_m";
    case error_kind::independent_2_3:
        return "independent_2_3_m";
    case error_kind::wander:
        return "wander";
    case error_kind::scatter_3_10:
        return "scatter_3_10_m";
    case error_kind::scatter_20_50:
        return "scatter_20_50_m";
    case error_kind::drift:
        return "drift";
    }
    return "";
}

// The route as the receiver sends it: its rows (the driver's waiting among them), from the seed.
inline ride received(const route& r, const receiver& model, uint32_t seed) {
    seeded_noise random(seed * 7919u + 17u);
    const double sigma = model.error == error_kind::independent_1_2   ? random.between(1, 2)
                         : model.error == error_kind::independent_2_3 ? random.between(2, 3)
                                                                      : 0.0;
    // A receiver's filtered position wanders: a Gauss-Markov walk of 2 to 5 m with a correlation time of 30 to 120 s.
    const double wander_m = random.between(2, 5);
    const double keep = std::exp(-1.0 / random.between(30, 120));
    std::pair<double, double> wander{wander_m * random.normal(), wander_m * random.normal()};
    std::pair<double, double> stand_error{0.0, 0.0}; // the held place's offset, or the drift's walk
    bool stood = false;
    ride rows;
    size_t declared = 0;
    for (const truth& t : r.fixes) {
        const bool stands = t.speed_ms == 0.0;
        std::pair<double, double> error{0.0, 0.0};
        switch (model.error) {
        case error_kind::none:
            break;
        case error_kind::held:
            if (stands && !stood) {
                stand_error = random.ring(1, 3);
            }
            error = stands ? stand_error : error;
            break;
        case error_kind::independent_1_2:
        case error_kind::independent_2_3:
            error = random.scatter(sigma);
            break;
        case error_kind::wander: {
            const double fresh = wander_m * std::sqrt(1.0 - keep * keep);
            wander = {keep * wander.first + fresh * random.normal(), keep * wander.second + fresh * random.normal()};
            error = wander;
            break;
        }
        case error_kind::scatter_3_10:
            error = stands ? random.ring(3, 10) : error;
            break;
        case error_kind::scatter_20_50:
            error = stands ? random.ring(20, 50) : error;
            break;
        case error_kind::drift:
            if (stands) {
                const auto [north, east] = random.ring(0.5, 1.5);
                stand_error =
                    stood ? std::pair{stand_error.first + north, stand_error.second + east} : std::pair{north, east};
                error = stand_error;
            }
            break;
        }
        stood = stands;

        double kmh = t.speed_ms * 3.6;
        bool reported = true;
        switch (model.speed) {
        case speed_kind::exact:
            break;
        case speed_kind::doppler:
            kmh = std::fabs(t.speed_ms + 0.2 * random.normal()) * 3.6;
            break;
        case speed_kind::standing_knot:
            kmh = stands ? random.between(0, 1) * 1.852 : kmh;
            break;
        case speed_kind::zero_while_moving:
            kmh = 0.0;
            break;
        case speed_kind::none:
            reported = false;
            break;
        case speed_kind::rmc_every_5_s:
            reported = t.at_s % 5 == 0;
            break;
        }
        while (declared < r.waiting_declared_s.size() && r.waiting_declared_s[declared] <= t.at_s) {
            rows.push_back(action(event::begin_downtime, r.waiting_declared_s[declared++]));
        }
        event row = fix_at(t.at_s, t.north + error.first, reported ? static_cast<float>(kmh) : 0.0f);
        row.east_m = t.east + error.second;
        row.speed_reported = reported;
        rows.push_back(row);
    }
    return rows;
}

} // namespace zel::gps::testing::bench
