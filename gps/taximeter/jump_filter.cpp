#include "gps/taximeter/jump_filter.h"

#include "foundation/logger.h"
#include "gps/taximeter/geo_distance.h"

#include <algorithm>
#include <cmath>
#include <string>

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

bool jump_filter::fits(const taximeter_point& last, const taximeter_point& fix) {
    const double kmh = implied_kmh(geo_distance(last, fix), last, fix);
    if (kmh > car_limit_kmh) {
        return false;
    }
    if (!fix.speed_reported) {
        return true;
    }
    const double speed = static_cast<double>(fix.speed);
    return speed <= car_limit_kmh && kmh <= speed_factor * speed + speed_margin_kmh;
}

std::span<const taximeter_point> jump_filter::admit(const taximeter_point& fix, const taximeter_point* last_kept) {
    taken_.clear();
    const taximeter_point* last = last_taken_ ? &*last_taken_ : last_kept;
    if (last == nullptr) {
        held_.clear();
        taken_.push_back(fix);
        last_taken_ = fix;
        return taken_;
    }
    if (fits(*last, fix)) {
        if (!held_.empty()) {
            log(logger::warning, L"taximeter: " + std::to_wstring(held_.size()) +
                                     L" location(s) dropped, the receiver jumped " +
                                     stretch_text(*last, held_.front()) + L" and came back");
            held_.clear();
        }
        taken_.push_back(fix);
        last_taken_ = fix;
        return taken_;
    }
    if (!held_.empty() && stretch_beyond_any_car(geo_distance(held_.back(), fix), held_.back(), fix)) {
        // Another place again: the fixes held so far settled nowhere.
        log(logger::warning, L"taximeter: " + std::to_wstring(held_.size()) +
                                 L" location(s) dropped, the receiver jumped " + stretch_text(*last, held_.front()) +
                                 L" and on elsewhere");
        held_.clear();
    }
    held_.push_back(fix);
    if (held_.size() < settle_fixes) {
        return {};
    }
    const bool charged = !stretch_beyond_any_car(geo_distance(*last, held_.front()), *last, held_.front());
    log(logger::warning, L"taximeter: the receiver settled at a new place, " + stretch_text(*last, held_.front()) +
                             L" from the last location taken in; the ride goes on " +
                             (charged ? L"from there, the stretch charged" : L"from there, the jump not charged"));
    taken_.swap(held_);
    held_.clear();
    last_taken_ = taken_.back();
    return taken_;
}

void jump_filter::clear() {
    held_.clear();
    last_taken_.reset();
}

} // namespace zel::gps
