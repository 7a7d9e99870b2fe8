// The taximeter's guard against a receiver that jumps: multipath among tall houses, a reflection under a
// bridge, a cold start that reports a wrong place first. Each accurate fix is judged against the last fix taken
// in (kept, or dropped by the thinning as near the last kept point), its place and its time, before the thinning
// sees it: a standing car's fixes are taken in though not kept, so the time it stood adds nothing to the reach
// of the fix after. A fix that no car could have reached from there, one that reports a speed no car reaches,
// or one whose position implies a speed far above the speed the fix itself reports, is held back. A receiver
// that reports no speed gets the speed its positions imply (position_speed: over the last few seconds, so that a
// standing receiver's scatter reads as standing), and its fix is judged against the speed of the last fix taken
// in as a reported speed is; the first fix after a clear has none, and the one after it is judged by a car's
// reach alone. Its reach grows with the seconds since the last fix taken in; past the first held fix that jumped
// clearly beyond it (seconds_before_jump) only at the speed the car was seen at, without the factor and the margin
// (a receiver's wander, a car that starts off before the positions tell it): a jump's seconds tell nothing of the
// car, and counted so they would let any fix of a receiver that scatters tens of metres about a car in a queue
// come back in. Such a receiver shows a car that drives off a second late: as a fix too far from the standing one
// (held), or as one that fits but leaves the place where the receiver stood (waiting); when the next fix goes on
// from it at the same velocity (within drive_off_tolerance_kmh), both are taken, and the speed is read from the
// place the car drove off from (when the car stood there and that fix still lies within the scatter of its stand,
// once the fix after it goes on as well: a receiver that scatters tens of metres lines up so now and then); a held
// fix beyond the reach of a car that started off a second before its positions told it is no drive-off. A waiting
// fix that the next does not go on from is taken as any fix that fits.
// After a jump the receiver either comes back (a fix that fits the last fix taken in again), and the held fixes are
// dropped, so the ride goes on as if the jump had not come (the fix marked came_back: it may fit only as the reach
// grew over the seconds held, and the speed read with it is its own hop's); or it settles at the new place
// (settle_fixes fixes in a row, each within a car's reach of the one before), and the held fixes are taken (marked
// settled, their speed read afresh from the new place; a stand read there, within a car's reach, told since the fixes
// read before the jump), so that a new place after a restart or a tunnel, or a first fix that was the wrong one, is
// never fenced off for good. The stretch to a settled place is measured like any other unless no car covers it in its
// time (stretch_beyond_any_car, which the accumulation applies to every stretch, so that a ride restored from the dump
// is measured as it was); after a long gap it is charged.
//
// Owns the held fixes (at most settle_fixes - 1 between calls), the waiting fix, the last fix taken in, the
// positions the speed is read from, and the limits on its lines about dropped fixes and settled places (each at
// most once a minute of fixes; a clear, the ride's end, tells the times held back and counts afresh). No lock and no
// thread of its own: the taximeter calls it under its state lock. None of them is in the dump: a restart forgets them,
// and the first fixes after it are judged against the last point the dump kept, whose speed (reported, or read from the
// positions) the dump keeps, and the speed is read on from that point.
//
//   state         event                                                        next
//   any           a fix without speed that repeats the source's last reading,  unchanged; nothing taken (the speed
//                 something taken in since the clear                           is read from the readings alone)
//   none held     a fix, nothing taken in or kept yet, or it fits the last     none held; the fix is taken
//   none held     a fix without speed that fits, the last taken in standing    waiting [fix]
//                 (speed 0), but lies clearly beyond the scatter there
//   waiting W     a fix that goes on from W as W went on from the last taken   none held; W and the fix taken, the
//                 in (a car driving off)                                       speed read from the last taken in on
//   waiting W     any other fix                                                W taken; the fix judged from W
//   none held     a fix that does not fit the last taken in                    holding [fix]
//   holding H     a fix that fits the last taken in (without speed: the seconds none held; H dropped, the fix taken
//                 from H's first clear jump on at the speed seen alone)        (marked came_back)
//   holding H     a fix without speed that goes on from H as H went on from    none held; H and the fix taken, the
//                 the last taken in (a car driving off), H without speed too,  speed read from the last taken in on
//                 H's first within a late start's reach; two fixes in H when
//                 the fix lies within the scatter of a stand there
//   holding H     a fix that does not fit it, within a car's reach of H's last holding H + fix; when that makes
//                                                                              settle_fixes: none held, all taken
//   holding H     a fix that does not fit it, beyond a car's reach of H's last holding [fix]
//   any           clear (a new or restored ride)                               none held or waiting, nothing
//                                                                              taken in
#pragma once

#include "foundation/log_limiter.h"
#include "gps/location.h"
#include "gps/taximeter/position_speed.h"
#include "gps/taximeter/taximeter_point.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zel::gps {

class jump_filter {
public:
    // Fixes in a row at a new place, each within a car's reach of the one before, that make it the ride's place.
    static constexpr size_t settle_fixes = 5;

    // A fix stamped a second after the last may hold up to two seconds of driving (whole-second stamps,
    // readings up to a second old): 500 km/h is a fast car's top speed twice over.
    static constexpr double car_limit_kmh = 500.0;
    // A fix implies a speed far above its own when it is more than three times its speed (the same two seconds
    // in one stamped second, and a speed reported late under acceleration) plus 30 km/h (a standing receiver's
    // positions wander a few metres).
    static constexpr double speed_factor = 3.0;
    static constexpr double speed_margin_kmh = 30.0;
    // A car that drives off goes on at the velocity it left with, to within this (10 km/h is 2.8 m in a second:
    // a standing receiver's scatter hardly ever lines up so).
    static constexpr double drive_off_tolerance_kmh = 10.0;

    // The fixes to add to the ride for this accurate fix, oldest first: the fix itself, none while it is held
    // back, or the held fixes and this one once they settle. A fix without a reported speed comes out with the
    // speed its positions imply (0 for the first after a clear). last_kept (null when the ride keeps no point
    // yet) is the judge until a fix has been taken in since the last clear. The span stays valid until the next
    // call.
    std::span<const taximeter_point> admit(const taximeter_point& fix, const taximeter_point* last_kept);
    // The ride ends (or another begins): the lines held back are logged, and everything starts afresh.
    void clear();
    size_t held() const {
        return held_.size();
    }
    // The oldest fix a speed read from positions may yet be told since (position_speed::reads_from).
    uint64_t speed_reads_from() const {
        return speeds_.reads_from();
    }
    // The mean place of the fixes a speed is read from (position_speed::mean_place).
    std::optional<location> speed_span_mean_place() {
        return speeds_.mean_place();
    }

    // km/h from a to b: their distance over their delivery times apart, taken as at least a second (the times
    // are whole seconds, so a shorter gap is the same reading's second).
    static double implied_kmh(double metres, const location& a, const location& b);
    // No car drives the stretch from a to b (metres long) in its time.
    static bool stretch_beyond_any_car(double metres, const location& a, const location& b);

private:
    // The speed a fix's position may imply, over a second, against a speed of kmh: its factor and margin.
    static constexpr double reach_kmh(double kmh) {
        return speed_factor * kmh + speed_margin_kmh;
    }
    // judge_kmh: the speed of the last fix taken in, which judges a fix without speed; none: a car's reach alone.
    // seconds_before_jump: the seconds since last over which a fix without speed's reach has its factor and margin.
    static bool fits(const taximeter_point& last, const taximeter_point& fix, std::optional<double> judge_kmh,
                     double seconds_before_jump);
    // The seconds since last up to the first held fix that lies beyond its reach by more than the margin of a
    // second twice over (the wander of both fixes): all of them when none does.
    double seconds_before_jump(const taximeter_point& last, double judge_kmh) const;
    // A car the positions read at judge_kmh (none: unknown) at last may have started off a second before they tell
    // it: first lies within the reach of the speed it was seen at and the margin of that second more (from a stand
    // 60 km/h, 17 m in its first second). A fix further off is the receiver's jump, however the next lines up with
    // it (a 20-50 m scatter about a car that stopped from a crawl did, and its fixes came in at 80-90 km/h).
    static bool late_start(const taximeter_point& last, const taximeter_point& first, std::optional<double> judge_kmh);
    // last, the chain and fix, all without speed but last, go on at one velocity: a car that drove off from last.
    static bool drives_off(const taximeter_point& last, std::span<const taximeter_point> chain,
                           const taximeter_point& fix);
    // Takes the chain and fix, their speed read from the place the car drove off from on.
    void drive_off_from(const taximeter_point& from, std::span<const taximeter_point> chain,
                        const taximeter_point& fix);
    // Adds the fix to the taken ones, with its speed read from the positions when it reports none; a stand they read
    // is told since stood_since at the latest (the receiver stood across a jump it settled after).
    void take(taximeter_point fix, uint64_t stood_since = UINT64_MAX);
    // Logs the held fixes dropped, judged from last, at most once a minute of fixes (a receiver that scatters
    // jumps and comes back again and again); after tells how the receiver went on.
    void log_dropped(const taximeter_point& last, const taximeter_point& fix, const wchar_t* after);
    // Logs the held fixes taken at a new place, judged from last, at most once a minute of fixes.
    void log_settled(const taximeter_point& last, bool charged);

    static constexpr uint32_t log_interval_ms = 60000;

    std::vector<taximeter_point> held_;
    std::vector<taximeter_point> taken_;
    std::optional<taximeter_point> last_taken_;
    // A fix without speed that fits, but leaves the place where the receiver stood: taken with the next fix.
    std::optional<taximeter_point> leaving_;
    bool last_speed_known_ = false; // last_taken_'s speed is a reading (reported, or from its positions)
    position_speed speeds_;
    // On the fixes' delivery times.
    log_limiter dropped_log_{log_interval_ms, L"taximeter", L"jumps of the receiver, not logged,"};
    log_limiter settled_log_{log_interval_ms, L"taximeter", L"new places the receiver settled at, not logged,"};
};

} // namespace zel::gps
