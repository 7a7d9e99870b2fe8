#include "gps/taximeter/jump_filter.h"

#include "foundation/logger.h"
#include "gps/taximeter/geo_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace zel::gps {

namespace {

std::wstring whole(double value) {
    return std::to_wstring(std::llround(std::clamp(value, -1e15, 1e15)));
}

// "N m in N s (N km/h)" of the stretch from a to b.
std::wstring stretch_text(const location& a, const location& b) {
    const double metres = geo_distance(a, b);
    return whole(metres) + L" m in " + whole(point_ms_apart(a, b) / 1000.0) + L" s (" +
           whole(jump_filter::implied_kmh(metres, a, b)) + L" km/h)";
}

} // namespace

double jump_filter::implied_kmh(double metres, const location& a, const location& b) {
    return metres / std::max(point_ms_apart(a, b), 1000.0) * 3600.0;
}

bool jump_filter::stretch_beyond_any_car(double metres, const location& a, const location& b) {
    return implied_kmh(metres, a, b) > car_limit_kmh;
}

namespace {

// Seconds from a to b, at least one (the times are whole seconds).
double seconds_apart(const location& a, const location& b) {
    return std::max(point_ms_apart(a, b), 1000.0) / 1000.0;
}

} // namespace

bool jump_filter::fits(const taximeter_point& last, const taximeter_point& fix, std::optional<double> judge_kmh,
                       double seconds_before_jump) {
    const double kmh = implied_kmh(geo_distance(last, fix), last, fix);
    if (kmh > car_limit_kmh) {
        return false;
    }
    if (!fix.speed_reported) {
        if (!judge_kmh) {
            return true;
        }
        // The seconds of a jump count at the speed the car was seen at alone.
        const double seconds = seconds_apart(last, fix);
        const double allowed_s = std::clamp(seconds_before_jump, 1.0, seconds);
        return kmh * seconds <=
               *judge_kmh * seconds + ((speed_factor - 1.0) * *judge_kmh + speed_margin_kmh) * allowed_s;
    }
    // A receiver whose positions plainly drove while it reported less is judged by what they drove.
    const double speed = std::max(static_cast<double>(fix.speed), static_cast<double>(last.positions_kmh));
    return speed <= car_limit_kmh && kmh <= reach_kmh(speed);
}

double jump_filter::seconds_before_jump(const taximeter_point& last, double judge_kmh) const {
    for (const taximeter_point& held : held_) {
        const double seconds = seconds_apart(last, held);
        const double reach_m = reach_kmh(judge_kmh) / 3.6 * seconds;
        if (geo_distance(last, held) > reach_m + 2.0 * speed_margin_kmh / 3.6) {
            return seconds;
        }
    }
    return std::numeric_limits<double>::infinity();
}

bool jump_filter::late_start(const taximeter_point& last, const taximeter_point& first,
                             std::optional<double> judge_kmh) {
    return !judge_kmh ||
           implied_kmh(geo_distance(last, first), last, first) <= reach_kmh(*judge_kmh) + speed_margin_kmh;
}

namespace {

// Metres a second north and east from a to b, over their times apart (at least a second).
std::pair<double, double> velocity(const location& a, const location& b) {
    const double seconds = seconds_apart(a, b);
    const metres_offset offset = offset_metres(a, b);
    return {offset.north / seconds, offset.east / seconds};
}

} // namespace

bool jump_filter::drives_off(const taximeter_point& last, std::span<const taximeter_point> chain,
                             const taximeter_point& fix) {
    if (fix.speed_reported || chain.empty() || chain.front().speed_reported) {
        return false;
    }
    const std::pair<double, double> off = velocity(last, chain.front());
    const taximeter_point* from = &chain.front();
    auto steady = [&](const taximeter_point& to) {
        if (to.speed_reported || stretch_beyond_any_car(geo_distance(*from, to), *from, to)) {
            return false;
        }
        const auto [to_north, to_east] = velocity(*from, to);
        from = &to;
        return std::hypot(to_north - off.first, to_east - off.second) * 3.6 <= drive_off_tolerance_kmh;
    };
    for (size_t i = 1; i < chain.size(); ++i) {
        if (!steady(chain[i])) {
            return false;
        }
    }
    return steady(fix);
}

void jump_filter::drive_off_from(const taximeter_point& from, std::span<const taximeter_point> chain,
                                 const taximeter_point& fix) {
    const taximeter_point start = from; // from may be last_taken_, which take() replaces
    speeds_.drive_off(start);
    for (const taximeter_point& point : chain) {
        take(point);
    }
    take(fix);
}

namespace {

// The delivery time of the oldest fix the positions read kmh from (0: they tell none yet); a stand read at a place the
// receiver settled at is told since stood_since at the latest.
uint64_t told_since(const std::optional<position_speed::reading>& read, double kmh, uint64_t stood_since) {
    if (!read || read->told_since == 0) {
        return 0;
    }
    return kmh == 0.0 ? std::min(read->told_since, stood_since) : read->told_since;
}

} // namespace

void jump_filter::take(taximeter_point fix, uint64_t stood_since) {
    if (fix.speed_reported) {
        // Read from the positions as well: a receiver may report a speed its positions plainly contradict.
        const std::optional<position_speed::reading> read = speeds_.take(fix);
        fix.positions_kmh = read && read->told_since != 0 ? static_cast<float>(std::min(read->kmh, 1e9)) : -1.0f;
        fix.speed_told_since = told_since(read, fix.positions_kmh, stood_since);
        last_speed_known_ = true;
    } else {
        const std::optional<position_speed::reading> read = speeds_.take(fix);
        fix.speed = read ? static_cast<float>(std::min(read->kmh, 1e9)) : 0.0f;
        fix.speed_told_since = told_since(read, fix.speed, stood_since);
        last_speed_known_ = read.has_value();
    }
    taken_.push_back(fix);
    last_taken_ = fix;
}

std::span<const taximeter_point> jump_filter::admit(const taximeter_point& fix, const taximeter_point* last_kept) {
    taken_.clear();
    if (fix.position_repeated && !fix.speed_reported && last_taken_) {
        // No new reading, the last one read again: it tells nothing of the car (a fix at the very place of the
        // one before would read a car standing). The speed is read on from the receiver's next reading.
        return taken_;
    }
    if (!last_taken_) {
        // Nothing taken in since the clear: the speed is read on from the last kept point (a restored ride's),
        // whose own speed the dump kept.
        speeds_.clear();
        if (last_kept != nullptr) {
            speeds_.note(*last_kept);
        }
        last_speed_known_ = last_kept != nullptr;
    }
    const taximeter_point* last = last_taken_ ? &*last_taken_ : last_kept;
    if (last == nullptr) {
        held_.clear();
        take(fix);
        return taken_;
    }
    if (leaving_) {
        const taximeter_point leaving = *leaving_;
        leaving_.reset();
        if (drives_off(*last, std::span(&leaving, 1), fix)) {
            drive_off_from(*last, std::span(&leaving, 1), fix);
            return taken_;
        }
        take(leaving); // it fits: taken as any fix, the one after it judged from it
        last = &*last_taken_;
    }
    const std::optional<double> judge_kmh =
        last_speed_known_ ? std::optional<double>(static_cast<double>(last->speed)) : std::nullopt;
    // The last fix taken in stood: a car drives off from there beyond the receiver's scatter.
    const bool stood = judge_kmh == 0.0;
    if (fits(*last, fix, judge_kmh, judge_kmh ? seconds_before_jump(*last, *judge_kmh) : 0.0)) {
        taximeter_point in = fix;
        if (!held_.empty()) {
            log_dropped(*last, fix, L" and came back");
            held_.clear();
            in.came_back = 1;
        } else if (!fix.speed_reported && stood && speeds_.leaves_stand(fix)) {
            // A car driving off, or the receiver's scatter: the next fix tells.
            leaving_ = fix;
            return taken_;
        }
        take(in);
        return taken_;
    }
    // Two fixes of a stand's scatter go on from it at one velocity now and then (a receiver that scatters tens of
    // metres, a few times an hour), and the speed read from them let the next fixes of the scatter in as a drive: a
    // drive-off whose fix still lies within the scatter goes on for one fix more, and one whose first held fix lies
    // beyond a late start's reach is none.
    if (drives_off(*last, held_, fix) && late_start(*last, held_.front(), judge_kmh) &&
        (held_.size() >= 2 || !(stood && speeds_.within_stand(fix)))) {
        std::vector<taximeter_point> held;
        held.swap(held_);
        drive_off_from(*last, held, fix);
        return taken_;
    }
    if (!held_.empty() && stretch_beyond_any_car(geo_distance(held_.back(), fix), held_.back(), fix)) {
        // Another place again: the fixes held so far settled nowhere.
        log_dropped(*last, fix, L" and on elsewhere");
        held_.clear();
    }
    held_.push_back(fix);
    if (held_.size() < settle_fixes) {
        return taken_;
    }
    const bool charged = !stretch_beyond_any_car(geo_distance(*last, held_.front()), *last, held_.front());
    log_settled(*last, charged);
    // The speed is read afresh from the new place: a window across the jump reads it as a drive, which no car drove
    // (a standing receiver that scatters tens of metres settles somewhere now and then). A receiver that settles
    // within a car's reach and stands there stood across the jump: its stand is told since the fixes the speed was
    // read from before it, as it would be had the receiver not jumped. Otherwise a fix of its scatter taken in before
    // the jump (as the reach grew over the seconds held), kept at the speed it read, stayed in the ride with its way
    // back, up to 90 m at a stop.
    const uint64_t stood_since = charged ? speeds_.reads_from() : UINT64_MAX;
    speeds_.clear();
    std::vector<taximeter_point> held;
    held.swap(held_);
    for (taximeter_point& point : held) {
        point.settled = 1;
        take(point, stood_since);
    }
    return taken_;
}

void jump_filter::log_dropped(const taximeter_point& last, const taximeter_point& fix, const wchar_t* after) {
    dropped_log_.happened();
    const auto now = static_cast<uint32_t>(fix.delivery_time);
    if (dropped_log_.may_log(now)) {
        log(logger::warning, L"taximeter: " + std::to_wstring(held_.size()) +
                                 L" location(s) dropped, the receiver jumped " + stretch_text(last, held_.front()) +
                                 after + dropped_log_.logged(now, L"jumps"));
    }
}

void jump_filter::log_settled(const taximeter_point& last, bool charged) {
    settled_log_.happened();
    const auto now = static_cast<uint32_t>(held_.back().delivery_time);
    if (settled_log_.may_log(now)) {
        log(logger::warning, L"taximeter: the receiver settled at a new place, " + stretch_text(last, held_.front()) +
                                 L" from the last location taken in; the ride goes on " +
                                 (charged ? L"from there, the stretch charged" : L"from there, the jump not charged") +
                                 settled_log_.logged(now, L"settlings"));
    }
}

void jump_filter::clear() {
    // Told within the ride they belong to: a new ride's first line would tell them as its own.
    dropped_log_.close(L"the ride ends");
    settled_log_.close(L"the ride ends");
    held_.clear();
    leaving_.reset();
    last_taken_.reset();
    last_speed_known_ = false;
    speeds_.clear();
}

} // namespace zel::gps
