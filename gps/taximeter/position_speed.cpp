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

// A motion of `squared` square metres (or (m/s)^2) over both directions, measured with `factor` times the
// variance of one fix in one direction, against that variance estimated as `variance` with `freedom` degrees of
// freedom: a receiver that only scatters shows that much with no more than the chance (an F test,
// F = (squared / factor / 2) / variance, with 2 and freedom degrees of freedom). A variance of 0 lets any motion
// count.
bool beyond_scatter(double squared, double factor, double variance, double freedom,
                    double chance = position_speed::chance) {
    return squared / 2.0 > critical_f(chance, freedom) * variance * factor;
}

// Seconds from fix to p (at most 0 for the fixes taken in before it).
double seconds_from(const location& fix, const location& p) {
    return (static_cast<double>(p.delivery_time) - static_cast<double>(fix.delivery_time)) / 1000.0;
}

} // namespace

void position_speed::note(const location& fix) {
    // The last few stay whatever their age: after a gap, or while the jump filter held most fixes back, the line
    // through them (the average over the gap) is all there is.
    // The place the car drove off from stays for drive_off_span_ms: the curve through the fixes since needs more
    // of them than a line to tell an accelerating car from the receiver's scatter.
    auto old = [&](const location& p) {
        const uint64_t age = fix.delivery_time > p.delivery_time ? fix.delivery_time - p.delivery_time : 0;
        return age > (stand_ && p.delivery_time == stand_->left_at ? drive_off_span_ms : span_ms);
    };
    while (recent_.size() >= min_fixes && old(recent_.front())) {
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

position_speed::centred position_speed::centre(const location& fix) {
    const size_t n = recent_.size();
    times_.clear();
    centred c{0.0, {0.0, 0.0}, 0.0, {0.0, 0.0}};
    for (size_t i = 0; i < n; ++i) {
        times_.push_back(seconds_from(fix, recent_[i]));
        c.mean_t += times_[i];
        c.mean.north += offsets_[i].north;
        c.mean.east += offsets_[i].east;
    }
    c.mean_t /= static_cast<double>(n);
    c.mean.north /= static_cast<double>(n);
    c.mean.east /= static_cast<double>(n);
    for (size_t i = 0; i < n; ++i) {
        const double u = times_[i] - c.mean_t;
        times_[i] = u;
        c.stt += u * u;
        c.st.north += u * (offsets_[i].north - c.mean.north);
        c.st.east += u * (offsets_[i].east - c.mean.east);
    }
    return c;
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
    const centred c = centre(fix);
    const uint64_t since = recent_.front().delivery_time;
    const std::optional<reading> driving_off = driving_off_reading(c, since);
    if (driving_off && driving_off->told_since != 0) {
        return driving_off;
    }
    // Not yet told along the curve: the line's speed when it tells one, else the curve's, not told (an
    // accelerating car's fixes bend away from the line, which would read it standing).
    const reading standing{0.0, since};
    if (!(c.stt > 0.0)) {
        return driving_off.value_or(standing); // every fix of the span at one time: no motion to read
    }
    const double v_north = c.st.north / c.stt;
    const double v_east = c.st.east / c.stt;
    double scatter = 0.0; // squared metres off the line, both directions
    for (size_t i = 0; i < n; ++i) {
        const double north = offsets_[i].north - c.mean.north - v_north * times_[i];
        const double east = offsets_[i].east - c.mean.east - v_east * times_[i];
        scatter += north * north + east * east;
    }
    // The motion along the line, |v|^2 Stt, against the scatter about it, with d = 2 (n - 2) degrees of freedom.
    const double freedom = static_cast<double>(2 * (n - 2));
    const double squared_speed = v_north * v_north + v_east * v_east; // (m/s)^2
    if (!beyond_scatter(squared_speed * c.stt, 1.0, scatter / freedom, freedom)) {
        return driving_off.value_or(standing);
    }
    return reading{std::sqrt(squared_speed) * 3.6, since};
}

std::optional<position_speed::reading> position_speed::driving_off_reading(const centred& c, uint64_t since) {
    if (stand_ && recent_.front().delivery_time != stand_->left_at) {
        stand_.reset(); // the place the car drove off from has left the span
    }
    if (!stand_ || !(c.stt > 0.0)) {
        return std::nullopt;
    }
    const size_t n = recent_.size();
    // The square term q = u^2 - a u - b of the times u about their mean, apart from the mean and the line.
    double s3 = 0.0;
    for (const double u : times_) {
        s3 += u * u * u;
    }
    const double a = s3 / c.stt;
    const double b = c.stt / static_cast<double>(n);
    double sqq = 0.0, sq_north = 0.0, sq_east = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double u = times_[i];
        const double q = u * u - a * u - b;
        sqq += q * q;
        sq_north += q * offsets_[i].north;
        sq_east += q * offsets_[i].east;
    }
    if (!(sqq > 0.0)) {
        return std::nullopt;
    }
    // The curve through the fixes: the mean, the line's slope and the square term's weight, each direction.
    const metres_offset line{c.st.north / c.stt, c.st.east / c.stt};
    const metres_offset square{sq_north / sqq, sq_east / sqq};
    // Its slope at the newest fix (u = -mean_t): the line's, bent by the square term's.
    const double bend = -2.0 * c.mean_t - a;
    const double v_north = line.north + square.north * bend;
    const double v_east = line.east + square.east * bend;
    // The fixes' scatter about the curve: a receiver that held its place as it stood and scatters once it moves,
    // or scattered less there than now, would otherwise show a curve through its noise as a car driving off.
    double scatter = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double u = times_[i];
        const double q = u * u - a * u - b;
        const double north = offsets_[i].north - c.mean.north - line.north * u - square.north * q;
        const double east = offsets_[i].east - c.mean.east - line.east * u - square.east * q;
        scatter += north * north + east * east;
    }
    const double squared_speed = v_north * v_north + v_east * v_east;
    const double kmh = std::sqrt(squared_speed) * 3.6;
    // Its variance, per direction, is the scatter's times 1 / Stt + bend^2 / Sqq, weighed against the larger of the
    // stand's scatter and the scatter about the curve (d = 2 (n - 3) degrees of freedom; three fixes lie on a curve
    // whatever they are, so three tell against the stand's alone, and only a stand that scattered). The fixes' own
    // scatter rests on a few fixes and on noise that may pass for motion: it is held to driving_off_chance; the
    // stand's, measured over the whole span, to the line's chance. Until the curve lies clearly beyond it, it is
    // the car's speed if it drives off, not yet told from the receiver's scatter, as one stretch is not.
    const double freedom = static_cast<double>(2 * (n - 3));
    const double factor = 1.0 / c.stt + bend * bend / sqq;
    bool told = false;
    if (freedom > 0.0 && scatter / freedom > stand_->variance) {
        told = beyond_scatter(squared_speed, factor, scatter / freedom, freedom, driving_off_chance);
    } else if (freedom > 0.0 || stand_->variance > 0.0) {
        told = beyond_scatter(squared_speed, factor, stand_->variance, stand_->freedom);
    }
    return reading{kmh, told ? since : 0};
}

uint64_t position_speed::reads_from() const {
    return recent_.empty() ? UINT64_MAX : recent_.front().delivery_time;
}

std::optional<location> position_speed::mean_place() {
    if (recent_.empty()) {
        return std::nullopt;
    }
    project(recent_.back());
    return offset_place(recent_.back(), stood().first);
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
    // The fix's offset from where the receiver stood, measured with 1 + 1/m times a fix's variance, against the
    // scatter there, with d = 2 (m - 1) degrees of freedom. A receiver that stood to the centimetre leaves with any
    // offset.
    const double offset = mean.north * mean.north + mean.east * mean.east;
    const double freedom = static_cast<double>(2 * (m - 1));
    return beyond_scatter(offset, 1.0 + 1.0 / static_cast<double>(m), scatter / freedom, freedom);
}

bool position_speed::within_stand(const location& fix) {
    return recent_.size() >= 2 && !leaves_stand(fix);
}

void position_speed::clear() {
    recent_.clear();
    stand_.reset();
}

} // namespace zel::gps
