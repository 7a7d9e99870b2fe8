#include "gps/taximeter/position_speed.h"

#include "gps/taximeter/geo_distance.h"
#include "gps/taximeter/taximeter_point.h"

#include <algorithm>
#include <cmath>

namespace zel::gps {

namespace {

// The value an F statistic with 2 and d degrees of freedom exceeds by chance with probability p:
// (d / 2) (p^(-2/d) - 1).
double critical_f(double chance, double freedom) {
    return freedom / 2.0 * (std::pow(chance, -2.0 / freedom) - 1.0);
}

} // namespace

void position_speed::note(const location& fix) {
    // The last few stay whatever their age: after a gap, or while the jump filter held most fixes back, the line
    // through them (the average over the gap) is all there is.
    while (recent_.size() >= min_fixes && fix.delivery_time > recent_.front().delivery_time &&
           fix.delivery_time - recent_.front().delivery_time > span_ms) {
        recent_.pop_front();
    }
    recent_.push_back(fix);
}

void position_speed::project(const location& fix) {
    offsets_.clear();
    for (const location& p : recent_) {
        offsets_.push_back(offset_metres(fix, p));
    }
}

std::optional<position_speed::reading> position_speed::take(const location& fix) {
    const bool same_place =
        !recent_.empty() && recent_.back().latitude == fix.latitude && recent_.back().longitude == fix.longitude;
    note(fix);
    const size_t n = recent_.size();
    if (n == 1) {
        return std::nullopt;
    }
    if (same_place) {
        // not a centimetre since the fix before: a receiver that holds its place while it stands
        return reading{0.0, fix.delivery_time};
    }
    if (n == 2) {
        const location& from = recent_.front();
        return reading{geo_distance(from, fix) / std::max(point_ms_apart(from, fix), 1000.0) * 3600.0, 0};
    }
    // Metres north and east of the newest fix, seconds after it (so at most 0).
    project(fix);
    double mean_t = 0.0, mean_north = 0.0, mean_east = 0.0;
    auto seconds_of = [&fix](const location& p) {
        return (static_cast<double>(p.delivery_time) - static_cast<double>(fix.delivery_time)) / 1000.0;
    };
    for (size_t i = 0; i < n; ++i) {
        mean_t += seconds_of(recent_[i]);
        mean_north += offsets_[i].north;
        mean_east += offsets_[i].east;
    }
    mean_t /= static_cast<double>(n);
    mean_north /= static_cast<double>(n);
    mean_east /= static_cast<double>(n);
    double stt = 0.0, stn = 0.0, ste = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds_of(recent_[i]) - mean_t;
        stt += t * t;
        stn += t * (offsets_[i].north - mean_north);
        ste += t * (offsets_[i].east - mean_east);
    }
    const uint64_t since = recent_.front().delivery_time;
    if (!(stt > 0.0)) {
        return reading{0.0, since}; // every fix of the span at one time: no motion to read
    }
    const double v_north = stn / stt;
    const double v_east = ste / stt;
    double scatter = 0.0; // squared metres off the line, both directions
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds_of(recent_[i]) - mean_t;
        const double north = offsets_[i].north - mean_north - v_north * t;
        const double east = offsets_[i].east - mean_east - v_east * t;
        scatter += north * north + east * east;
    }
    // The motion along the line against the scatter about it: F = (|v|^2 Stt / 2) / (scatter / d), with 2 and
    // d = 2 (n - 2) degrees of freedom.
    const double freedom = static_cast<double>(2 * (n - 2));
    const double squared_speed = v_north * v_north + v_east * v_east; // (m/s)^2
    if (squared_speed * stt / 2.0 <= critical_f(chance, freedom) * scatter / freedom) {
        return reading{0.0, since};
    }
    return reading{std::sqrt(squared_speed) * 3.6, since};
}

bool position_speed::leaves_stand(const location& fix) {
    const size_t m = recent_.size();
    if (m < 2) {
        return false;
    }
    project(fix);
    double mean_north = 0.0, mean_east = 0.0;
    for (const metres_offset& p : offsets_) {
        mean_north += p.north;
        mean_east += p.east;
    }
    mean_north /= static_cast<double>(m);
    mean_east /= static_cast<double>(m);
    double scatter = 0.0;
    for (const metres_offset& p : offsets_) {
        const double north = p.north - mean_north;
        const double east = p.east - mean_east;
        scatter += north * north + east * east;
    }
    // The fix's offset from where the receiver stood, against the scatter there: F = (|offset|^2 / (1 + 1/m) / 2)
    // / (scatter / d), with 2 and d = 2 (m - 1) degrees of freedom. A receiver that stood to the centimetre
    // leaves with any offset.
    const double offset = mean_north * mean_north + mean_east * mean_east;
    const double freedom = static_cast<double>(2 * (m - 1));
    return offset > 0.0 &&
           offset / (1.0 + 1.0 / static_cast<double>(m)) / 2.0 > critical_f(chance, freedom) * scatter / freedom;
}

void position_speed::clear() {
    recent_.clear();
}

} // namespace zel::gps
