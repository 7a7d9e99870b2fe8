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

// Seconds from fix to p (at most 0 for the fixes taken in before it).
double seconds_from(const location& fix, const location& p) {
    return (static_cast<double>(p.delivery_time) - static_cast<double>(fix.delivery_time)) / 1000.0;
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
    for (size_t i = 0; i < n; ++i) {
        mean_t += seconds_from(fix, recent_[i]);
        mean_north += offsets_[i].north;
        mean_east += offsets_[i].east;
    }
    mean_t /= static_cast<double>(n);
    mean_north /= static_cast<double>(n);
    mean_east /= static_cast<double>(n);
    double stt = 0.0, stn = 0.0, ste = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds_from(fix, recent_[i]) - mean_t;
        stt += t * t;
        stn += t * (offsets_[i].north - mean_north);
        ste += t * (offsets_[i].east - mean_east);
    }
    const uint64_t since = recent_.front().delivery_time;
    if (const std::optional<double> kmh = driving_off_kmh(fix, mean_t, stt)) {
        return reading{*kmh, since};
    }
    if (!(stt > 0.0)) {
        return reading{0.0, since}; // every fix of the span at one time: no motion to read
    }
    const double v_north = stn / stt;
    const double v_east = ste / stt;
    double scatter = 0.0; // squared metres off the line, both directions
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds_from(fix, recent_[i]) - mean_t;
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

std::optional<double> position_speed::driving_off_kmh(const location& fix, double mean_t, double stt) {
    if (stand_ && recent_.front().delivery_time != stand_->left_at) {
        stand_.reset(); // the place the car drove off from has left the span
    }
    if (!stand_ || !(stt > 0.0)) {
        return std::nullopt;
    }
    const size_t n = recent_.size();
    // The square term q = u^2 - a u - b of the times u about their mean, apart from the mean and the line.
    double s3 = 0.0;
    for (const location& p : recent_) {
        const double u = seconds_from(fix, p) - mean_t;
        s3 += u * u * u;
    }
    const double a = s3 / stt;
    const double b = stt / static_cast<double>(n);
    double su_north = 0.0, su_east = 0.0, sqq = 0.0, sq_north = 0.0, sq_east = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double u = seconds_from(fix, recent_[i]) - mean_t;
        const double q = u * u - a * u - b;
        su_north += u * offsets_[i].north;
        su_east += u * offsets_[i].east;
        sqq += q * q;
        sq_north += q * offsets_[i].north;
        sq_east += q * offsets_[i].east;
    }
    if (!(sqq > 0.0)) {
        return std::nullopt;
    }
    // The curve's slope at the newest fix (u = -mean_t): the line's, bent by the square term's.
    const double bend = -2.0 * mean_t - a;
    const double v_north = su_north / stt + sq_north / sqq * bend;
    const double v_east = su_east / stt + sq_east / sqq * bend;
    // Its variance, per direction, is the scatter's times 1 / Stt + bend^2 / Sqq: F = (|v|^2 / that / 2) against
    // the stand's freedom. A stand to the centimetre shows any motion.
    const double spread = stand_->variance * (1.0 / stt + bend * bend / sqq);
    const double squared_speed = v_north * v_north + v_east * v_east;
    if (!(squared_speed / 2.0 > critical_f(chance, stand_->freedom) * spread)) {
        return std::nullopt;
    }
    return std::sqrt(squared_speed) * 3.6;
}

void position_speed::drive_off(const location& from) {
    stand_.reset();
    const size_t m = recent_.size();
    if (m >= 2) {
        project(from);
        const double scatter = stood().second;
        const double freedom = static_cast<double>(2 * (m - 1));
        stand_ = stand{scatter / freedom, freedom, from.delivery_time};
    }
    recent_.clear();
    note(from);
}

std::pair<metres_offset, double> position_speed::stood() const {
    metres_offset mean{0.0, 0.0};
    for (const metres_offset& p : offsets_) {
        mean.north += p.north;
        mean.east += p.east;
    }
    mean.north /= static_cast<double>(offsets_.size());
    mean.east /= static_cast<double>(offsets_.size());
    double scatter = 0.0;
    for (const metres_offset& p : offsets_) {
        const double north = p.north - mean.north;
        const double east = p.east - mean.east;
        scatter += north * north + east * east;
    }
    return {mean, scatter};
}

bool position_speed::leaves_stand(const location& fix) {
    const size_t m = recent_.size();
    if (m < 2) {
        return false;
    }
    project(fix);
    const auto [mean, scatter] = stood();
    // The fix's offset from where the receiver stood, against the scatter there: F = (|offset|^2 / (1 + 1/m) / 2)
    // / (scatter / d), with 2 and d = 2 (m - 1) degrees of freedom. A receiver that stood to the centimetre
    // leaves with any offset.
    const double offset = mean.north * mean.north + mean.east * mean.east;
    const double freedom = static_cast<double>(2 * (m - 1));
    return offset > 0.0 &&
           offset / (1.0 + 1.0 / static_cast<double>(m)) / 2.0 > critical_f(chance, freedom) * scatter / freedom;
}

void position_speed::clear() {
    recent_.clear();
    stand_.reset();
}

} // namespace zel::gps
