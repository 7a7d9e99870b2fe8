// The speed of a receiver that reports none, read from its positions as a receiver reads its own: the speed at a
// fix from the fixes taken in over the last few seconds before it, not from one stretch. A line is fitted through
// those positions against their times (least squares, each direction apart); its slope is the speed, unless the
// positions scatter about the line as much as they move along it, in which case the receiver stands and the
// speed is 0. A standing receiver's fixes wander a few metres (tens among tall houses) from one second to the
// next: read a second at a time that is 20 to 100 km/h, read over the span it is no motion at all. A car that
// drives is on its line to the metre, so a drive reads its speed at once, a few seconds late when it changes. A fix
// at the very place of the one before reads 0 at once: many receivers hold their place while they stand. A car
// that drives off accelerates: its fixes bend away from a line, which the line's test reads as scatter. So once the
// jump filter sees a drive-off, the fixes of the stand measure the receiver's scatter, and while the place the car
// left is in the span (drive_off_span_ms) the speed is the slope at the newest fix of a curve that allows for
// acceleration, told when neither the stand's scatter nor the fixes' own scatter about the curve could show it: a
// receiver that held its place as it stood (no scatter at all) and scatters once it moves has fixes that lie on
// some curve too.
//
// Owns the fixes taken in within span_ms of the newest (the place driven off from within drive_off_span_ms), and at
// least the last min_fixes (so that after a gap the speed is the average over the gap), and the scatter of the
// last stand driven off from. No lock and no thread of its
// own: the jump filter, its only user, runs under the taximeter's state lock.
//
//   state            event                      next              speed of the fix
//   empty            take(fix)                  [fix]             none known
//   [a]              take(fix)                  [a, fix]          a to fix, over their time apart (not told)
//   [..., a]         take(fix at a's place)     those in span     0 (a receiver holding its place as it stands)
//   [a, b, ...]      take(fix)                  those in span     the fitted line's, or 0 when it is scatter,
//                                                                 told since the oldest of them; while the
//                                                                 oldest is a stand driven off from, the curve's,
//                                                                 told since it when it lies beyond that stand's
//                                                                 scatter and its own (four fixes or more)
//   stand [s...]     drive_off(from)            [from]            (the scatter of s... kept)
//   any              note(fix)                  those in span, fix (none read: its speed was reported)
//   any              clear                      empty, no stand
#pragma once

#include "gps/location.h"
#include "gps/taximeter/geo_distance.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace zel::gps {

class position_speed {
public:
    // The span the speed is read over: at one fix a second, six fixes; and never fewer fixes than that, however
    // old, once that many were taken in.
    static constexpr uint64_t span_ms = 5000;
    static constexpr size_t min_fixes = 6;
    // After a drive-off, the span reaches back to the place the car drove off from for this long.
    static constexpr uint64_t drive_off_span_ms = 10000;
    // The fitted speed counts only when a standing receiver's scatter would show that much motion along a line,
    // against its scatter about it, with no more than this chance (an F test).
    static constexpr double chance = 0.001;
    // The same for the curve after a drive-off, weighed against the fixes' own scatter about it: a scattering
    // receiver seems to drive off many times a minute, the curve is tried at each fix for seconds after each, and
    // a scatter read from a few fixes may fall short of the receiver's, so that its chance must be the smaller.
    static constexpr double driving_off_chance = 0.0001;

    struct reading {
        double kmh;
        // The delivery time of the oldest fix the positions tell the speed from (a line through three or more, a
        // curve through four or more, or the place held); 0 when they cannot tell it yet (one stretch, the second
        // fix after a clear, a curve not yet clear of the scatter).
        uint64_t told_since;
    };
    // Takes in a fix (after those before it) and returns its speed; none for the first after a clear.
    std::optional<reading> take(const location& fix);
    // Takes in a fix whose speed is known (reported): only its position counts for the fixes after it.
    void note(const location& fix);
    // The fixes taken in stood in one place, and fix (not taken in) lies clearly beyond their scatter there.
    bool leaves_stand(const location& fix);
    // The fixes taken in (two or more) stood in one place, and fix (not taken in) lies within their scatter there.
    bool within_stand(const location& fix);
    // The car drives off from `from`: the fixes taken in (the stand) measure the receiver's scatter, and the speed is
    // read on from `from` alone.
    void drive_off(const location& from);
    void clear();
    // The delivery time of the oldest fix taken in (none taken in: the largest time): a reading told later is told
    // since it or a later fix, as the window only moves on.
    uint64_t reads_from() const;
    // The mean place of the fixes taken in (none taken in: none), across the 180th meridian as well.
    std::optional<location> mean_place();

private:
    // offsets_ := each fix taken in, in metres from fix.
    void project(const location& fix);
    // The fixes taken in about their means, for a line through them: times_ := the seconds of each from fix
    // (so at most 0) less their mean; with that mean, the mean of offsets_ (project's, to fix), the squared
    // seconds about the mean (Stt) and the sums of seconds times metres about the means, each direction.
    struct centred {
        double mean_t;
        metres_offset mean;
        double stt;
        metres_offset st;
    };
    centred centre(const location& fix);
    // While the place the car drove off from is the oldest fix taken in: the speed at the newest fix along a curve
    // through the fixes that allows for the car's acceleration, told since `since` when it lies clearly beyond the
    // larger of the stand's scatter and the fixes' own about the curve (an F test), not told otherwise; none
    // when no curve can be fitted, and the line reads it. Reads offsets_ and times_ (centre's).
    std::optional<reading> driving_off_reading(const centred& c, uint64_t since);
    // The mean of offsets_ and their squared metres about it, both directions.
    std::pair<metres_offset, double> stood() const;

    // The scatter measured where the car stood before it drove off: squared metres per direction and fix, with
    // its degrees of freedom; left_at is the delivery time of the fix it drove off from.
    struct stand {
        double variance;
        double freedom;
        uint64_t left_at;
    };
    std::optional<stand> stand_;

    std::deque<location> recent_;
    std::vector<metres_offset> offsets_; // project's, kept to spare an allocation a fix
    std::vector<double> times_;          // centre's
};

} // namespace zel::gps
