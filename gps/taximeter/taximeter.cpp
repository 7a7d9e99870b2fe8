// Sections: lifecycle and tariff; the per-location step and thinning; downtime and pauses; figures for the
// screens; the dump; the export. The cost model is in taximeter_cost_model.cpp.
#include "gps/taximeter/taximeter.h"

#include "foundation/clock.h"
#include "foundation/logger.h"
#include "foundation/text_utils.h"
#include "gps/taximeter/dump_file.h"
#include "gps/taximeter/geo_distance.h"
#include "gps/taximeter/tax_dump.h"
#include "gps/taximeter/taximeter_time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <utility>

namespace zel::gps {

namespace {

using guard = std::lock_guard<std::recursive_mutex>;

// "tax_dump.bin" is one file for the whole process, whichever taximeter writes it. Writers take turns on
// the writer lock, which they alone take and hold across the file work (the flush may take long on flash
// memory). The flags' lock is held only for a moment, by writers around a write and by stop and the reader.
struct dump_coordination {
    std::mutex writer;
    std::mutex flags;
    bool writing = false;            // a writer is between its snapshot and the end of its file work
    bool remove_after_write = false; // a stop came during that write: the file it leaves is stale
};

dump_coordination& dump_files() {
    static dump_coordination files;
    return files;
}

// The dump with every time moved by offset_ms (between the taximeter's clock and the wall clock).
tax_dump shifted_times(const tax_dump& dump, int64_t offset_ms) {
    tax_dump out = dump;
    out.start_time = shifted_time(out.start_time, offset_ms);
    for (location& point : out.points) {
        point.delivery_time = shifted_time(point.delivery_time, offset_ms);
    }
    for (time_interval& interval : out.downtime) {
        interval.begin = shifted_time(interval.begin, offset_ms);
        interval.end = shifted_time(interval.end, offset_ms);
    }
    return out;
}

int32_t clamp_to_int32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

} // namespace

// ---- Lifecycle and tariff ----

taximeter* taximeter::self() {
    return this;
}

void taximeter::set_tariff(const tariff_interface* tariff) {
    if (tariff == nullptr) {
        return;
    }
    std::shared_ptr<const tariff_interface> copy = tariff->clone();
    guard state(state_lock_);
    tariff_ = std::move(copy);
}

void taximeter::set_tariff_strings(const std::wstring& tariff_id, const std::wstring& tariff_text) {
    guard state(state_lock_);
    tariff_id_ = tariff_id;
    tariff_text_ = tariff_text;
}

bool taximeter::tariff_values::operator==(const tariff_values& other) const {
    auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    return bits(base_price) == bits(other.base_price) && bits(included_distance) == bits(other.included_distance) &&
           bits(included_time) == bits(other.included_time) && bits(price_per_km) == bits(other.price_per_km) &&
           bits(price_per_minute) == bits(other.price_per_minute) &&
           bits(downtime_price) == bits(other.downtime_price) && speed_limit == other.speed_limit &&
           bits(time_cost_cap) == bits(other.time_cost_cap);
}

taximeter::tariff_values taximeter::tariff_now() const {
    guard state(state_lock_);
    tariff_values values;
    if (tariff_) {
        values.base_price = tariff_->base_price();
        values.included_distance = tariff_->included_distance();
        values.included_time = tariff_->included_time();
        values.price_per_km = tariff_->price_per_km();
        values.price_per_minute = tariff_->price_per_minute();
        values.downtime_price = tariff_->downtime_price();
        values.speed_limit = tariff_->speed_limit();
        values.time_cost_cap = tariff_->time_cost_cap();
    }
    return values;
}

void taximeter::start(const std::wstring& order_id) {
    guard state(state_lock_);
    if (running_) {
        if (order_id == order_id_) {
            return;
        }
        start_time_ = now_ms();
        reset();
        order_id_ = order_id;
        running_ = true;
        recompute();
        return;
    }
    start_time_ = now_ms();
    read_dump(order_id);
    if (order_id_ != order_id) {
        reset();
        order_id_ = order_id;
    }
    running_ = true;
    // Priced now, not at the first location: until that came (up to a second) the ride screen showed 0.
    recompute();
}

void taximeter::stop() {
    {
        guard state(state_lock_);
        running_ = false;
        reset();
    }
    // Never waits for a write under way (the store calls this under its own lock): that write deletes the
    // file when it is done, and one that starts later finds the taximeter stopped and writes nothing.
    dump_coordination& files = dump_files();
    std::lock_guard flags(files.flags);
    if (files.writing) {
        files.remove_after_write = true;
    }
    dump_file::remove();
}

void taximeter::set_dump_file_ops(dump_file_ops& ops) {
    guard state(state_lock_);
    dump_ops_ = &ops;
}

void taximeter::reset() {
    guard state(state_lock_);
    distance_ = 0.0;
    charged_seconds_ = 0.0;
    accumulated_charged_seconds_ = 0.0;
    charged_distance_ = 0.0;
    distance_cost_ = 0.0;
    time_cost_ = 0.0;
    total_cost_ = 0.0;
    downtime_begin_ = 0;
    pause_begin_ = 0;
    last_point_time_ = 0;
    downtime_open_ = false;
    pause_open_ = false;
    running_ = false;
    paid_downtime_seconds_ = 0;
    charged_before_downtime_ = 0.0;
    last_dump_time_ = 0;
    downtime_start_point_ = taximeter_point();
    sums_.clear();
    not_a_number_log_.close(L"the ride ends");
    off_earth_log_.close(L"the ride ends");
    speed_missing_logged_ = false;
    forget_fixes_taken();
    dump_synced_points_ = 0;
    shown_points_ = 0;
    charged_points_ = 0;
    restored_points_.reset();
    {
        guard points(points_lock_);
        points_.clear();
    }
    {
        guard downtime(downtime_lock_);
        downtime_.clear();
    }
    guard pauses(pause_lock_);
    pauses_.clear();
}

// ---- The per-location step ----

void taximeter::on_location(const location& fix) {
    taximeter_point point;
    static_cast<location&>(point) = fix;
    point.delivery_time = from_wall_time(fix.delivery_time);
    bool dump_due = false;
    {
        guard state(state_lock_);
        if (!running_) {
            return;
        }
        const uint64_t now = now_ms();
        // A receiver that sends such fixes sends them every second: a line a minute, the rest counted.
        const auto tick = static_cast<uint32_t>(now);
        if (!location_is_finite(fix)) {
            not_a_number_log_.happened();
            if (not_a_number_log_.may_log(tick)) {
                log(logger::warning,
                    L"taximeter: location dropped, not a number: latitude " + std::to_wstring(fix.latitude) +
                        L" longitude " + std::to_wstring(fix.longitude) + L" speed " + std::to_wstring(fix.speed) +
                        L" accuracy " + std::to_wstring(fix.accuracy) + not_a_number_log_.logged(tick, L"locations"));
            }
        } else if (!location_in_range(fix)) {
            off_earth_log_.happened();
            if (off_earth_log_.may_log(tick)) {
                log(logger::warning, L"taximeter: location dropped, no place on the earth: latitude " +
                                         std::to_wstring(fix.latitude) + L" longitude " +
                                         std::to_wstring(fix.longitude) + off_earth_log_.logged(tick, L"locations"));
            }
        }
        // 5001, not 5000: with whole-second readings the dump is written every sixth second. A time before the
        // last write (a dump restored across a clock set back) counts as due, or the ride would go unsaved until
        // the clock caught up. A wall clock set since the last write makes it due as well: the dump's times are
        // the wall clock's, and the bill's taximeter reads them against the wall clock as it reads now.
        const int64_t offset = wall_offset_ms();
        if (now < last_dump_time_ || now - last_dump_time_ >= 5001 || offset != last_dump_offset_) {
            dump_due = true;
            last_dump_time_ = now;
            last_dump_offset_ = offset;
        }
    }
    // Written outside the state lock: the screens' reads do not wait for the disk.
    if (dump_due) {
        write_dump();
    }

    guard state(state_lock_);
    if (!running_) {
        return;
    }
    const uint64_t now = now_ms();
    const tariff_values tariff = tariff_now();
    if (downtime_open_) {
        extend_open_downtime(now);
    }
    // Before the point is added: the costs lag one location behind the distance, as designed.
    total_cost_ = compute_costs(tariff, now);
    if (point_is_valid(point)) {
        // A fix that jumps is held back: it neither joins the ride nor ends the waiting unless the receiver
        // settles there.
        const std::span<const taximeter_point> taken_in = jumps_.admit(point, last_kept_point());
        if (taken_in.empty()) {
            // A held fix's place is no witness, its reported speed is: the car drove on at it.
            drive_leash(point, leash_speed(point));
        }
        for (const taximeter_point& taken : taken_in) {
            if (!taken.speed_reported) {
                log_speed_missing();
            }
            if (!waits_as_drive_off(taken)) {
                keep_taken(taken, taken.settled != 0);
            }
            if (downtime_open_ && !point_is_valid(downtime_start_point_)) {
                downtime_start_point_ = taken;
            }
            // 20 km/h is fixed, not the tariff's speed limit. A speed read from positions counts only when they
            // tell it from fixes since the waiting began: before that it is the motion the car stopped from (the
            // positions' speed lags a stop), or one stretch of a standing receiver's scatter.
            // Positions read a drive off the stand at drive_off_fixes fixes running, none of them at a place the
            // receiver settled at after a jump: a receiver that scatters tens of metres reads a speed now and then.
            const bool speed_counts =
                taken.speed_reported || (taken.speed_told_since != 0 && taken.speed_told_since >= downtime_begin_);
            const bool fast = !taken.settled && speed_counts && taken.speed > 20.0f;
            fast_fixes_ = fast ? fast_fixes_ + 1 : 0;
            const bool drove_off = fast && (taken.speed_reported || fast_fixes_ >= drive_off_fixes);
            if (downtime_open_ && !taken.settled && (drove_off || geo_distance(downtime_start_point_, taken) > 300.0)) {
                end_downtime();
            }
        }
    }
    accumulate(tariff, raisable_points(), open_hops());
    last_point_time_ = now;
}

void taximeter::log_speed_missing() {
    if (!speed_missing_logged_) {
        speed_missing_logged_ = true;
        log(logger::warning, L"taximeter: the receiver reports no speed; each fix is priced at the speed its "
                             L"positions of the last few seconds imply");
    }
}

namespace {

// The speed at point as the fix after it tells it, when that is higher: true when it changed. At an even
// acceleration a stretch's mean speed lies halfway between the speeds at its ends, so the speed at point is twice
// the mean less the speed after it; never below what the positions told there. Only a car that gathers speed is
// told so: one that stops may stop at once, its speed at point still the one it came with. A stretch faster than
// the speed after it is no even acceleration: a standing receiver's hop, or a speed read late along a drive (a
// reported speed is the car's at once, so a stretch may pass it by the rounding of positions and speeds).
bool raise_speed_from(taximeter_point& point, const location& after) {
    constexpr double reported_rounding_kmh = 1.0;
    if (point.speed_reported || !(after.speed > point.speed)) {
        return false;
    }
    const double mean_kmh = jump_filter::implied_kmh(geo_distance(point, after), point, after);
    if (!(mean_kmh <= after.speed + (after.speed_reported ? reported_rounding_kmh : 0.0))) {
        return false;
    }
    const auto told = static_cast<float>(
        std::clamp(2.0 * mean_kmh - after.speed, static_cast<double>(point.speed), static_cast<double>(after.speed)));
    if (told == point.speed) {
        return false;
    }
    point.speed = told;
    return true;
}

// Moves moved share of the way towards to, along the straight line between them.
void move_towards(location& moved, const location& to, double share) {
    moved.latitude += (to.latitude - moved.latitude) * share;
    moved.longitude = wrapped_longitude(moved.longitude + degrees_east(moved.longitude, to.longitude) * share);
}

} // namespace

void taximeter::forget_fixes_taken() {
    jumps_.clear();
    last_taken_kept_ = false;
    leash_ = {};
    drive_off_.reset();
    last_taken_stood_ = false;
    contradicted_fixes_ = 0;
    fast_fixes_ = 0;
    first_scattered_ = false;
}

void taximeter::keep_taken(const taximeter_point& taken, bool leash_driven) {
    const bool follows_kept = last_taken_kept_;
    if (follows_kept) {
        retell_speeds(taken);
    }
    taximeter_point point = taken;
    hold_to_speed(point, leash_driven);
    guard points(points_lock_);
    const size_t kept_before = points_.size();
    append_point(point, taken);
    last_taken_kept_ = points_.size() > kept_before;
    if (last_taken_kept_) {
        points_.back().follows_kept = follows_kept ? 1 : 0;
        // The leash starts afresh at the kept point, from its time and speed: a fix of a settle, taken in after the
        // later fixes held back drove the leash on, is not the last to have driven it.
        leash_ = {0.0, leash_speed(taken), taken.delivery_time};
    }
}

bool taximeter::reports_standing(const taximeter_point& fix, bool overruled) {
    return fix.speed_reported && fix.speed < standing_kmh && !overruled;
}

bool taximeter::waits_as_drive_off(const taximeter_point& taken) {
    const bool stands = reports_standing(taken, speed_overruled());
    if (drive_off_) {
        const taximeter_point off = *std::exchange(drive_off_, std::nullopt);
        if (!stands) {
            keep_taken(off, true);
        }
    }
    const bool waits = taken.speed_reported && !stands && last_taken_stood_;
    last_taken_stood_ = stands;
    if (waits) {
        // Its reported speed drives the leash as a held fix's does; a fix of a settle already did when it was held.
        drive_leash_once(taken, taken.settled != 0);
        drive_off_ = taken;
    }
    return waits;
}

bool taximeter::contradicted(const taximeter_point& point) {
    return point.speed_reported && point.positions_kmh >= contradiction_kmh &&
           point.positions_kmh > 1.5f * point.speed + contradiction_kmh / 2.0f;
}

void taximeter::hold_to_speed(taximeter_point& point, bool leash_driven) {
    // The speed that moves the place: the reported one (none below standing_kmh), the positions' where they have
    // contradicted it for contradiction_fixes fixes running (fewer are the drive that came to a stand, which the
    // positions tell for the seconds of their span after the car stopped); unknown without a reported speed.
    const bool contradicted_now = contradicted(point);
    contradicted_fixes_ = contradicted_now ? contradicted_fixes_ + 1 : 0;
    point.speed_contradicted = speed_overruled() ? 1 : 0;
    // A fix held back drove the leash when it came: taken in later, with the place the receiver settled at or after
    // the fix that told its drive-off, it drives it no further.
    drive_leash_once(point, leash_driven);
    const taximeter_point* last = last_kept_point();
    // The first fix whose speed the positions overrule is let go: the seconds before it held the place at the speed
    // reported, behind the car by the metres it drove. The fixes after it are held to the positions' speed: a
    // receiver's 2-3 m scatter about the drive, or the scatter of the stop the positions' reading still lags, is no
    // more the car's way than about a speed reported.
    const bool overrule_begins = contradicted_fixes_ == contradiction_fixes;
    if (last == nullptr || !std::isfinite(leash_.driven_m) || overrule_begins) {
        return;
    }
    const double metres = geo_distance(*last, point);
    if (metres > standing_reach_m && reports_standing(point, point.speed_contradicted != 0) &&
        !jump_filter::stretch_beyond_any_car(metres, *last, point)) {
        // A car that crept past any standing receiver's scatter while its receiver said it stood (one that says 0.00
        // as the car crawls). The first fix that lies so far is most often one of a stop's scatter, tens of metres
        // to the side of the crawl: kept whole, the places zig-zag between such fixes. It is kept at the mean place
        // of the fixes its positions were read from, which its own scatter moves a fraction as far, and only once
        // that place lies past standing_reach_m as well (stands_at).
        if (const std::optional<location> mean = jumps_.speed_span_mean_place()) {
            point.latitude = mean->latitude;
            point.longitude = mean->longitude;
        }
        return;
    }
    // A place the receiver settled at beyond any car's reach is the ride's new place, however far the speeds drove;
    // one within it is held like any fix (a standing receiver's scatter settles there now and then). A fix beyond
    // any standing receiver's scatter is a car that drove there, whatever its speed says (stands_at keeps it).
    const double limit = leash_.driven_m * leash_share + leash_m;
    if (metres <= limit || metres > standing_reach_m ||
        (point.settled != 0 && jump_filter::stretch_beyond_any_car(metres, *last, point))) {
        return;
    }
    guard points(points_lock_);
    if (points_.size() == 1 && reports_standing(*last, last->speed_contradicted != 0) && point.speed >= standing_kmh) {
        // The ride began with the car standing, at one of its receiver's scattered fixes: no witness of where the
        // car stood, as the fix it drives off at is. The ride's first place moves up to the speeds' metres behind
        // that fix (no stretch ends there), or the kept places would lag the car by the scatter.
        move_first_place(point, limit / metres);
    } else {
        move_towards(point, *last, 1.0 - limit / metres);
    }
}

std::optional<double> taximeter::leash_speed(const taximeter_point& fix) const {
    if (!fix.speed_reported) {
        return std::nullopt;
    }
    if (speed_overruled()) {
        return fix.positions_kmh < 0.0f ? leash_.kmh : std::optional<double>{fix.positions_kmh};
    }
    return fix.speed < standing_kmh ? 0.0 : fix.speed;
}

void taximeter::drive_leash_once(const taximeter_point& fix, bool leash_driven) {
    if (!leash_driven || fix.delivery_time > leash_.time) {
        drive_leash(fix, leash_speed(fix));
    }
}

void taximeter::drive_leash(const location& fix, std::optional<double> kmh) {
    if (kmh && leash_.kmh && fix.delivery_time >= leash_.time && fix.delivery_time - leash_.time <= leash_gap_ms) {
        // The larger speed of the two ends: a speed reported as the mean of the second before, or the car's at the
        // moment, either way no less than the car drove.
        leash_.driven_m +=
            std::max(*kmh, *leash_.kmh) / 3.6 * static_cast<double>(fix.delivery_time - leash_.time) / 1000.0;
    } else {
        leash_.driven_m = std::numeric_limits<double>::infinity();
    }
    leash_.kmh = kmh;
    leash_.time = fix.delivery_time;
}

void taximeter::retell_speeds(const taximeter_point& next) {
    if (!next.speed_reported && next.speed_told_since == 0) {
        return; // one stretch, no reading yet
    }
    guard points(points_lock_);
    size_t at = points_.size();
    const size_t first_open = at - raisable_points();
    const location* after = &next;
    // Back along all the open points: one the fix before it told no reading to (a curve not yet clear of the
    // receiver's scatter) may be raised by the point after it though that point keeps its own speed.
    size_t first_raised = at;
    for (; at > first_open; --at) {
        if (raise_speed_from(points_[at - 1], *after)) {
            first_raised = at - 1;
        }
        after = &points_[at - 1];
    }
    // The stretches those points end are priced again, and the dump saves their new speeds.
    sums_.resize(std::min(sums_.size(), first_raised));
    dump_synced_points_ = std::min(dump_synced_points_, first_raised);
}

size_t taximeter::raisable_points() const {
    guard points(points_lock_);
    size_t raisable = 0;
    for (size_t i = points_.size(); last_taken_kept_ && i > 0 && raisable < open_point_count; --i) {
        const taximeter_point& point = points_[i - 1];
        if (point.speed_reported) {
            break;
        }
        ++raisable;
        if (!point.follows_kept) {
            break;
        }
    }
    return raisable;
}

size_t taximeter::open_hops() const {
    // A stand told later is told since the oldest fix the positions read from, or a later one.
    return hops_after(jumps_.speed_reads_from());
}

size_t taximeter::hops_after(uint64_t time) const {
    guard points(points_lock_);
    size_t hops = 0;
    for (size_t i = points_.size(); i > 0; --i) {
        const taximeter_point& point = points_[i - 1];
        if (point.delivery_time <= time || point.speed_reported || on_its_way(i - 1)) {
            break;
        }
        ++hops;
    }
    return hops;
}

const taximeter_point* taximeter::last_kept_point() const {
    guard points(points_lock_);
    return points_.empty() ? nullptr : &points_.back();
}

void taximeter::move_first_place(const location& towards, double share_left) {
    taximeter_point& first = points_.front();
    move_towards(first, towards, 1.0 - share_left);
    first.next_distance = -1.0;
    sums_.clear();
    dump_synced_points_ = 0;
}

void taximeter::place_first_at_drive_off(const taximeter_point& fix) {
    // Only the positions tell the drive-off where no reported speed drives: a receiver without speed, or one that
    // says 0.00 as the car drives.
    const auto drive_untold = [](const taximeter_point& p) {
        return !p.speed_reported || reports_standing(p, p.speed_contradicted != 0);
    };
    if (points_.size() != 1 || !drive_untold(points_.front()) || !drive_untold(fix)) {
        first_scattered_ = false;
        return;
    }
    const float kmh = fix.speed_reported ? fix.positions_kmh : fix.speed;
    const taximeter_point& first = points_.front();
    const double metres = geo_distance(first, fix);
    if (kmh == 0.0f && fix.speed_told_since != 0 && fix.speed_told_since <= first.delivery_time) {
        first_scattered_ = first_scattered_ || metres >= scattered_stand_m;
        return;
    }
    if (!first_scattered_ || kmh <= 0.0f || fix.speed_told_since <= first.delivery_time) {
        return; // no drive told yet, or one told over the first place itself, which vouches for it
    }
    first_scattered_ = false;
    // The metres the speed drives over the seconds it was told from, and a near miss's to spare: a car that drives off
    // gathers speed, so it drove less than its speed of now over them.
    const double seconds = static_cast<double>(fix.delivery_time - fix.speed_told_since) / 1000.0;
    const double limit = kmh / 3.6 * seconds + near_m;
    if (metres > limit && metres <= standing_reach_m) {
        move_first_place(fix, limit / metres);
    }
}

void taximeter::append_point(const taximeter_point& point, const taximeter_point& taken) {
    guard points(points_lock_);
    if (point.speed == 0.0f && !point.speed_reported && point.speed_told_since != 0) {
        forget_standing_hops(point.speed_told_since);
    }
    place_first_at_drive_off(taken);
    if (!points_.empty()) {
        const taximeter_point& last = points_.back();
        if (same_position(point, last) || is_jump(point, last) || is_near(point, last) || stands_at(point, last)) {
            return;
        }
    }
    points_.push_back(point);
    while (points_.size() >= 3) {
        const size_t n = points_.size();
        if (!is_detour(points_[n - 1], points_[n - 2], points_[n - 3])) {
            break;
        }
        points_.erase(points_.end() - 2);
        // The kept point after it now ends a stretch that starts elsewhere.
        sums_.resize(std::min(sums_.size(), n - 2));
        dump_synced_points_ = std::min(dump_synced_points_, n - 2);
    }
}

bool taximeter::stands_at(const taximeter_point& point, const taximeter_point& last) {
    // A receiver's fixes scatter about a standing car: each one kept would add its hop to the distance, and price
    // it, while the car has not moved. A place the receiver settled at beyond any car's reach is kept: the stretch
    // to it is not measured, and the car drives on from there.
    const bool stands =
        point.speed_reported ? reports_standing(point, point.speed_contradicted != 0) : point.speed == 0.0f;
    const double metres = geo_distance(last, point);
    return stands && metres <= standing_reach_m && !jump_filter::stretch_beyond_any_car(metres, last, point);
}

bool taximeter::told_after_start(const taximeter_point& from, const taximeter_point& point) {
    return !point.speed_reported && point.speed_told_since > from.delivery_time;
}

bool taximeter::on_its_way(size_t i) const {
    if (i == 0) {
        return true;
    }
    const taximeter_point& point = points_[i];
    const taximeter_point& from = points_[i - 1];
    if ((!point.speed_reported && point.speed_told_since == 0) || told_after_start(from, point)) {
        // A speed not told yet (one stretch's own, or a curve not clear of the scatter), or told from fixes after
        // the stretch began: it says nothing of the stretch (minutes of a stand whose scatter read a drive at last).
        return false;
    }
    // The stretch the speed drives in its time, to a quarter, on a turn a car makes at that speed: the car on its
    // way. A car that slows covers less than its speed read from positions tells (the reading lags), but keeps to
    // its road; a standing receiver's hop turns any way.
    const auto driven_between = [&point](const taximeter_point& a, const taximeter_point& b) {
        return point.speed / 3.6 * point_ms_apart(a, b) / 1000.0;
    };
    const double driven = driven_between(from, point);
    const double metres = geo_distance(from, point);
    if (metres > standing_reach_m) {
        return true; // no standing receiver's scatter reaches that far: a car that crept there
    }
    if ((point.came_back || point.settled) && !point.speed_reported) {
        // Its speed is read over the jump's own fixes: its hop, which fitted only as the reach grew over the fixes
        // held before it, or the fixes it settled with, read afresh. A standing receiver's scatter comes back so, 40 m
        // off after four near misses, and settles so, three of its fixes in a line read as a drive at 50 km/h.
        return false;
    }
    if (metres > 1.25 * driven) {
        return false;
    }
    if (i == 1) {
        return metres >= 0.75 * driven;
    }
    const metres_offset before = offset_metres(points_[i - 2], from);
    const metres_offset after = offset_metres(from, point);
    const double along = before.north * after.north + before.east * after.east;
    // The stretch before is no longer than the speed drives in its time either, to a quarter and a near miss for the
    // fixes' error: the car came so far at that speed. A standing receiver's first fix 28 m on from a car braking to
    // its stop, and the next 9 m on in line, read a drive at 36 km/h that only the second stretch matched.
    const double before_m = std::hypot(before.north, before.east);
    if (before_m > 1.25 * driven_between(points_[i - 2], from) + near_m) {
        return false;
    }
    if (metres >= 0.75 * driven) {
        // The heading turns between the middles of the two stretches; a car on its way turns no sharper than its
        // tyres hold it (speed times turn rate, sideways). Turning at that rate over the stretch, it drives an arc,
        // and the stretch is the arc's chord: shorter, the more it turns (at a crawl, a hop of the scatter that went
        // 40 m back in 8 s passed the tyres' test, but no car that turns about in 6 s is 40 m back in 8).
        constexpr double grip_m_s2 = 8.0;
        const double turned = std::atan2(std::fabs(before.north * after.east - before.east * after.north), along);
        const double turn_s = std::max(point_ms_apart(points_[i - 2], point) / 2000.0, 1.0);
        const double rate = turned / turn_s; // radians a second
        const double half_arc = std::min(rate * point_ms_apart(from, point) / 2000.0, std::numbers::pi);
        const double chord_share = half_arc > 0.0 ? std::sin(half_arc) / half_arc : 1.0;
        return metres <= 1.25 * driven * chord_share && point.speed / 3.6 * rate <= grip_m_s2;
    }
    return along >= 0.9 * before_m * std::hypot(after.north, after.east);
}

void taximeter::forget_standing_hops(uint64_t since) {
    // The positions tell the car standing since the fix of `since` only some seconds after it stopped: until then
    // they read the motion it stopped from (or a scatter that looks like motion), and the scatter's hops were kept
    // at that speed. The points kept after that fix go, and the stretches from there are walked again: the stand's
    // place is the last point kept up to it. A point whose speed was reported stays, with the points before it.
    // A point whose stretch is the one its speed drives in its time is the car on its way (a zero read over the
    // fixes of a car that stopped at once tells the stand from before it stopped): it stays, with those before it.
    // A point the distance shown includes stays: the figures on the screen never go back.
    const size_t hops = std::min(hops_after(since), points_.size() - std::min(shown_points_, points_.size()));
    if (hops == 0) {
        return;
    }
    const size_t from = points_.size() - hops;
    points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(from), points_.end());
    sums_.resize(std::min(sums_.size(), from));
    dump_synced_points_ = std::min(dump_synced_points_, from);
}

double taximeter::cached_distance(taximeter_point& a, const taximeter_point& b) const {
    if (a.next_distance < 0.0 || a.next_latitude != b.latitude || a.next_longitude != b.longitude) {
        a.next_distance = geo_distance(a, b);
        a.next_latitude = b.latitude;
        a.next_longitude = b.longitude;
    }
    return a.next_distance;
}

bool taximeter::same_position(const taximeter_point& a, const taximeter_point& b) const {
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

bool taximeter::is_near(const taximeter_point& a, const taximeter_point& b) const {
    return geo_distance(a, b) < near_m;
}

bool taximeter::is_jump(const taximeter_point& a, const taximeter_point& b) const {
    const double metres = geo_distance(a, b);
    const double ms = point_ms_apart(a, b);
    if (ms == 0.0) {
        return metres > 0.0; // an infinite speed
    }
    return metres / ms > 40.0;
}

bool taximeter::is_detour(const taximeter_point& last, const taximeter_point& middle,
                          const taximeter_point& first) const {
    if (point_ms_apart(last, middle) > 40.0) {
        return false;
    }
    auto square = [](const taximeter_point& a, const taximeter_point& b) {
        const double lon = degrees_east(b.longitude, a.longitude);
        const double lat = a.latitude - b.latitude;
        return lon * lon + lat * lat;
    };
    return square(last, middle) < square(last, first) + square(first, middle);
}

std::vector<taximeter_point> taximeter::points() const {
    guard state(state_lock_);
    guard points(points_lock_);
    return {points_.begin(), points_.end()};
}

// ---- Downtime and pauses ----

void taximeter::extend_open_downtime(uint64_t now) {
    guard downtime(downtime_lock_);
    if (!downtime_.empty()) {
        // Never before its begin: a clock set back must not make an interval end before it starts.
        const uint64_t old_end = downtime_.back().end;
        downtime_.back().end = std::max(downtime_.back().begin, now);
        if (downtime_.back().end != old_end) {
            forget_sums_after(std::min(old_end, downtime_.back().end));
        }
    }
}

void taximeter::begin_downtime() {
    guard state(state_lock_);
    const uint64_t now = now_ms();
    downtime_open_ = true;
    downtime_begin_ = now;
    guard downtime(downtime_lock_);
    downtime_.push_back({now, now});
}

void taximeter::end_downtime() {
    guard state(state_lock_);
    // Only an open downtime is dropped: an end repeated soon after a short one removed the interval before
    // it, a paid one.
    const bool was_open = downtime_open_;
    downtime_open_ = false;
    if (was_open && ms_since(downtime_begin_, now_ms()) < 120000) {
        guard downtime(downtime_lock_);
        if (!downtime_.empty()) {
            forget_sums_after(std::min(downtime_.back().begin, downtime_.back().end));
            downtime_.pop_back();
        }
    }
    downtime_start_point_ = taximeter_point();
}

bool taximeter::in_downtime() const {
    guard state(state_lock_);
    return downtime_open_;
}

void taximeter::set_pause(int32_t value) {
    guard state(state_lock_);
    const uint64_t now = now_ms();
    if (value == 1) {
        if (!pause_open_) {
            pause_open_ = true;
            pause_begin_ = now;
        }
        return;
    }
    // Only an open pause is closed: a close without an open would otherwise pause the ride from 1970 (or from
    // the last pause's begin) and take all that time out of the charged time.
    if (!pause_open_) {
        return;
    }
    pause_open_ = false;
    guard pauses(pause_lock_);
    pauses_.push_back({pause_begin_, std::max(pause_begin_, now)});
    forget_sums_after(pause_begin_);
}

uint64_t taximeter::downtime_seconds() const {
    guard state(state_lock_);
    if (downtime_open_) {
        return open_downtime_seconds();
    }
    guard downtime(downtime_lock_);
    uint64_t total_ms = 0;
    for (const time_interval& interval : downtime_) {
        total_ms += ms_since(interval.begin, interval.end);
    }
    return total_ms / 1000;
}

uint32_t taximeter::open_downtime_seconds() const {
    guard state(state_lock_);
    if (!downtime_open_) {
        return 0;
    }
    const uint64_t now = now_ms();
    const float included_time = tariff_now().included_time;
    if (!(included_time > 0.0f)) {
        return static_cast<uint32_t>(ms_since(downtime_begin_, now) / 1000);
    }
    const uint64_t since_start = ms_since(start_time_, now) / 1000;
    const uint64_t begin_since_start = ms_since(start_time_, downtime_begin_) / 1000;
    if (static_cast<double>(since_start) > included_time * 60.0 && since_start > begin_since_start) {
        return static_cast<uint32_t>(since_start - begin_since_start);
    }
    return 0;
}

namespace {

// Whole minutes from which the open downtime is paid: the included minutes left when it began.
int64_t paid_threshold_minutes(float included_time, uint64_t start_time, uint64_t downtime_begin) {
    if (!(included_time > 0.0f)) {
        return 0;
    }
    // Minutes from the downtime's begin back to the start, truncated toward zero.
    const double minutes = start_time >= downtime_begin ? static_cast<double>((start_time - downtime_begin) / 60000)
                                                        : -static_cast<double>((downtime_begin - start_time) / 60000);
    return static_cast<int64_t>(std::clamp(minutes + included_time, -1e15, 1e15));
}

} // namespace

std::pair<int32_t, int32_t> taximeter::downtime_window() const {
    guard state(state_lock_);
    const int64_t minutes = paid_threshold_minutes(tariff_now().included_time, start_time_, downtime_begin_);
    const int32_t threshold = minutes > 1 ? clamp_to_int32(static_cast<double>(minutes) * 60000.0) : 120000;
    return {clamp_to_int32(static_cast<double>(ms_since(downtime_begin_, now_ms()))), threshold};
}

bool taximeter::downtime_due() const {
    guard state(state_lock_);
    const int64_t minutes = paid_threshold_minutes(tariff_now().included_time, start_time_, downtime_begin_);
    const uint64_t elapsed_minutes = ms_since(downtime_begin_, now_ms()) / 1000 / 60;
    return static_cast<int64_t>(elapsed_minutes) >= std::max<int64_t>(minutes, 2);
}

// ---- Figures for the screens ----

float taximeter::cost_total() const {
    guard state(state_lock_);
    return static_cast<float>(total_cost_);
}

float taximeter::cost_distance() const {
    guard state(state_lock_);
    return static_cast<float>(distance_cost_);
}

float taximeter::cost_time() const {
    guard state(state_lock_);
    return static_cast<float>(time_cost_);
}

float taximeter::cost_downtime() const {
    guard state(state_lock_);
    return downtime_cost(paid_downtime_seconds_, tariff_now().downtime_price);
}

float taximeter::base_price() const {
    return tariff_now().base_price;
}

std::wstring taximeter::order_id() const {
    guard state(state_lock_);
    return order_id_;
}

bool taximeter::is_running() const {
    guard state(state_lock_);
    return running_;
}

bool taximeter::has_tariff() const {
    guard state(state_lock_);
    return tariff_ != nullptr;
}

uint64_t taximeter::charged_distance() const {
    guard state(state_lock_);
    return whole_saturated(charged_distance_);
}

uint64_t taximeter::zero() const {
    return 0;
}

float taximeter::distance() const {
    guard state(state_lock_);
    return static_cast<float>(distance_);
}

uint64_t taximeter::elapsed_seconds() const {
    return seconds_since_start();
}

uint64_t taximeter::seconds_since_start() const {
    guard state(state_lock_);
    return ms_since(start_time_, now_ms()) / 1000;
}

double taximeter::recompute() {
    guard state(state_lock_);
    const uint64_t now = now_ms();
    const tariff_values tariff = tariff_now();
    accumulate(tariff, 0, 0);
    if (downtime_open_) {
        extend_open_downtime(now);
    }
    total_cost_ = compute_costs(tariff, now);
    return total_cost_;
}

// ---- The dump ----

bool taximeter::write_dump() {
    dump_coordination& files = dump_files();
    std::lock_guard writer(files.writer);
    {
        std::lock_guard flags(files.flags);
        files.writing = true; // before the snapshot: a stop that finds it clear has stopped the ride already
    }
    dump_file_ops* ops = nullptr;
    size_t unchanged = 0;
    std::vector<location> added;
    std::vector<location> discarded; // an earlier ride's points, freed outside the lock
    {
        // The snapshot copies only the points added or moved since the last one, so the screens' reads wait
        // for a few points, never for the whole ride.
        guard state(state_lock_);
        if (running_) {
            ops = dump_ops_;
            dump_.order_id = wide_to_utf16(order_id_);
            dump_.start_time = start_time_;
            if (restored_points_) {
                discarded = std::move(dump_.points);
                dump_.points = std::move(*restored_points_);
                restored_points_.reset();
            }
            guard points(points_lock_);
            unchanged = std::min(dump_synced_points_, dump_.points.size());
            added.assign(points_.begin() + static_cast<std::ptrdiff_t>(unchanged), points_.end());
            dump_synced_points_ = points_.size();
            guard downtime(downtime_lock_);
            dump_.downtime = downtime_;
        }
    }
    dump_.points.resize(unchanged);
    dump_.points.insert(dump_.points.end(), added.begin(), added.end());
    // Encoded and written under no lock but the writers' own, with the wall clock's times: a restart reads them
    // against the wall clock.
    const int64_t offset = wall_offset_ms();
    const bool written =
        ops != nullptr && dump_file::write(offset == 0 ? dump_.encode() : shifted_times(dump_, offset).encode(), *ops);
    std::lock_guard flags(files.flags);
    files.writing = false;
    if (files.remove_after_write) {
        files.remove_after_write = false;
        dump_file::remove();
        return false;
    }
    return written;
}

bool taximeter::read_dump(const std::wstring& order_id) {
    {
        dump_coordination& files = dump_files();
        std::lock_guard flags(files.flags);
        if (files.remove_after_write) {
            return false; // the file of a stopped ride, which the write under way deletes
        }
    }
    const std::optional<std::string> bytes = dump_file::read(tax_dump::max_size);
    if (!bytes) {
        return false;
    }
    std::string error;
    std::optional<tax_dump> dump = tax_dump::decode(*bytes, &error);
    if (!dump) {
        log(logger::error, L"tax_dump.bin ignored: " + utf8_to_wide(error));
        return false;
    }
    if (dump->order_id != wide_to_utf16(order_id)) {
        return false;
    }
    // The dump holds the wall clock's times; the taximeter counts on its own clock.
    if (const int64_t offset = wall_offset_ms(); offset != 0) {
        *dump = shifted_times(*dump, -offset);
    }
    std::deque<taximeter_point> points;
    for (const location& saved : dump->points) {
        taximeter_point point;
        static_cast<location&>(point) = saved;
        points.push_back(point);
    }
    for (time_interval& interval : dump->downtime) {
        // Dumps written before intervals were clamped may hold one that ends before it begins.
        interval.end = std::max(interval.begin, interval.end);
    }

    guard state(state_lock_);
    order_id_ = order_id;
    start_time_ = dump->start_time;
    // Without this the cost computation would take the restored ride for one without any location and
    // charge all its time on top of the distance already charged.
    last_point_time_ = points.empty() ? 0 : points.back().delivery_time;
    sums_.clear();
    forget_fixes_taken(); // the fixes before the last kept point are gone: it keeps the speed it was saved with
    // The points as read are the next dump's points: its snapshot takes them over instead of copying the
    // whole ride under this lock.
    dump_synced_points_ = points.size();
    shown_points_ = 0;
    charged_points_ = 0;
    restored_points_ = std::move(dump->points);
    {
        guard points_guard(points_lock_);
        points_ = std::move(points);
    }
    guard downtime(downtime_lock_);
    downtime_ = std::move(dump->downtime);
    return true;
}

// ---- The export ----

namespace {

tax_data_sample sample_at(const taximeter_point& point, uint16_t state) {
    return {static_cast<int64_t>(point.time_since_start), clamp_to_int32(point.distance_at_point), state,
            point.time_cost_at_point, point.distance_cost_at_point};
}

uint32_t whole_speed(float speed) {
    return static_cast<uint32_t>(whole_saturated(speed) & 0xFF);
}

} // namespace

void taximeter::export_trip(trip_export& out) {
    out = trip_export();
    guard state(state_lock_);
    const uint64_t now = now_ms();
    guard points(points_lock_);
    out.order_track.order_id = order_id_;
    for (const taximeter_point& point : points_) {
        out.order_track.add_item(
            {point.latitude, point.longitude, whole_speed(point.speed), to_wall_time(point.delivery_time)});
    }

    tax_data_record& record = out.tax_data;
    record.order_id = order_id_;
    record.tariff_id = tariff_id_;
    record.cost_idle = downtime_cost(paid_downtime_seconds_, tariff_now().downtime_price);
    record.add_sample({});
    struct flags {
        uint8_t split = 0, cap_reached = 0, inclusion_used = 0;
        bool operator==(const flags&) const = default;
    };
    flags remembered;
    std::optional<tax_data_sample> pending;
    for (size_t i = 0; i < points_.size(); ++i) {
        const taximeter_point& point = points_[i];
        const flags now_flags{point.split, point.cap_reached, point.inclusion_used};
        if (i == 0) {
            if (point.distance_at_point != 0.0f && point.time_since_start != 0) {
                const uint16_t state_bits =
                    (point.split ? 0x20 : 0) | (point.cap_reached ? 0x80 : 0) | (point.inclusion_used ? 0x01 : 0);
                record.add_sample(sample_at(point, state_bits));
            }
            remembered = now_flags;
        } else if (now_flags == remembered) {
            pending = sample_at(point, 0);
        } else {
            uint16_t state_bits = 0;
            if (now_flags.split != remembered.split) {
                state_bits |= now_flags.split ? 0x20 : 0x40;
            }
            if (now_flags.cap_reached != remembered.cap_reached) {
                state_bits |= 0x80;
            }
            if (now_flags.inclusion_used != remembered.inclusion_used) {
                state_bits |= 0x01;
            }
            record.add_sample(sample_at(point, state_bits));
            pending.reset();
            remembered = now_flags;
        }
    }
    if (pending) {
        record.add_sample(*pending);
    }
    record.add_sample({static_cast<int64_t>(ms_since(start_time_, now)), clamp_to_int32(distance_), 0,
                       static_cast<float>(time_cost_), static_cast<float>(distance_cost_)});
    guard downtime(downtime_lock_);
    for (const time_interval& interval : downtime_) {
        record.add_sample({static_cast<int64_t>(ms_since(start_time_, interval.begin)), -1, 2, -1.0f, -1.0f});
        record.add_sample({static_cast<int64_t>(ms_since(start_time_, interval.end)), -1, 4, -1.0f, -1.0f});
    }
}

} // namespace zel::gps
