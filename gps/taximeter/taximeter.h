// The taximeter: measures and prices the ride of the driver's current order from the GPS locations, and keeps
// the ride in "tax_dump.bin" so that a restarted program, or the bill's own taximeter, resumes it.
//
// Owns: the kept points, the downtime and pause intervals, the ride's figures, a snapshot of its tariff, the
// fixes held back while the receiver jumps (jump_filter, under the state lock; not in the dump), and the fix that
// drove off a stand until the next one tells whether the car drives (under the state lock; not in the dump).
// Locks, always taken in this order (the store's lock, when a caller holds it, comes before all of them):
//   dump writer lock (process-wide; only dump writers take it, across the whole file work; guards dump_)
//   -> state lock (every figure, flag and time, the order id, the tariff snapshot; taken by every operation)
//   -> points lock -> downtime lock -> pause lock (each guards its list).
// Apart from these, the dump flags' lock (process-wide) is held for a moment by a writer before its snapshot
// and after its file work, and by stop and the dump reader; inside it nothing runs but an unlink of the dump
// (and the logger's line when that fails), and no other lock of the taximeter is taken. A dump
// is written from a snapshot taken under the state lock: the encoding, the write and the flush run under the
// writer lock alone, so neither a screen, nor stop, nor the store waits for the disk. A stop during a write
// deletes the file once that write is done.
// The tariff is an immutable snapshot replaced whole, so a step that took it prices with one tariff throughout.
// The accumulation keeps its running values at every kept point, so a step prices only the new stretch; a
// change of the past (a thinned point, a speed the fix after a point told, a dropped or extended downtime, a
// closed pause, a restore, another tariff) makes it walk again from the first stretch it touches.
// Every figure is read under the state lock: a screen never sees half of a step.
// Time: the steady clock (taximeter_time.h), so a wall clock set during the ride changes no figure. The locations'
// delivery times come in, and the dump's and the order track's times go out, as the wall clock's.
//
// Ride:
//   not running --start(id)-----> running: the dump of id restored, else an empty ride; priced at once, so
//                                 the total reads the start fare (or the resumed ride's) before any location
//   running     --start(same id)-> running, unchanged
//   running     --start(other)---> running: an empty ride for the other order, priced at once
//   running     --stop-----------> not running: emptied, dump deleted
// Downtime (declared waiting):
//   closed --begin_downtime--> open (an interval {now, now}, its end follows the clock at every location; the
//        ride time charged before it began stays charged while it is open, under the same tariff)
//   open --end_downtime, or a location faster than 20 km/h (read from positions: at four fixes running) or 300 m
//        from where it began, none at a place the receiver settled at after a jump--> closed
//        (the interval is dropped when it lasted less than two minutes)
// Pause (the bill is shown):
//   closed --set_pause(1)--> open --set_pause(other)--> closed, the interval kept
// Location (an accurate one; jump_filter.h has the whole table):
//   none held --fits the last taken in--> none held: the point joins the ride (thinned) and may end the waiting
//   none held --jumps from it-------------> held back: neither kept nor seen by the waiting
//   held back --fits the last taken in again--> none held: the held fixes dropped, the point joins the ride
//   held back --settled at the new place----> none held: the held fixes join the ride; a stretch no car drives
//                                             in its time is not measured (the accumulation, a restored ride too)
// Drive-off (a fix taken in whose reported speed drives off the stand that the fix taken in before reported):
//   none waiting --such a fix--> waiting: the fix is not in the ride yet, though it may end the waiting
//   waiting --the next fix taken in reports standing--> none waiting: the fix goes (a standing receiver's wander)
//   waiting --the next drives on, or tells no speed--> none waiting: the fix joins the ride, then the next as any
// A fix from a receiver that reports no speed joins with the speed its positions of the last seconds imply
// (position_speed.h), which prices its stretch and may end the waiting as a reported speed does; a car that
// drives off from a stand is seen a fix late and joins then with the speed it drove off with. Those speeds lag
// behind a car that gathers speed: the fix after a kept point may tell a higher speed there, which prices the
// stretch to it again (never a reported speed, and never the waiting). A speed told from fixes after the stretch
// began prices it no slower than its metres in its time (a crawl the positions read as a stand).
// A fix whose reported speed is below standing_kmh (a standing receiver's Doppler speed wanders up to a knot), or whose
// speed read from positions is 0, does not move the ride's place (stands_at): a standing car's scattered fixes add no
// distance, unless the receiver settled beyond any car's reach or the fix lies beyond any standing receiver's scatter
// (standing_reach_m: a car whose crawl its positions read as a stand crept there). A fix that reports its speed moves
// the place no further than that speed drove since the last kept point (hold_to_speed: its Doppler speed does not
// scatter as its positions do; a place the receiver settled at within a car's reach too, none beyond standing_reach_m;
// a ride begun at a standing receiver's fix moves that first place instead; without a reported speed, or with one that
// stands as the car drives off, the speed the positions read once it drove off does, where the stand scattered:
// place_first_at_drive_off). The first fix whose reported speed drives off a stand joins the ride only once the next
// fix taken in says the car drives on: a standing receiver's Doppler speed passes standing_kmh at one fix now and then,
// at a place of its scatter, and that fix goes (the waiting reads the drive-off as it comes). Positions that contradict
// the reported speed for eight fixes running (a receiver that says 0.00 while the car drives) move it as they drive
// (past the first fix they overrule, no further than their own speed drove), and the reported speed still prices the
// stretch. Positions tell a stand some seconds late: a fix read standing since a time takes back the points kept after
// then whose stretch their speed does not drive (nor the one before it), or not on a turn a car makes (a standing
// receiver's hops, not a car on its way; a speed not told yet, told from fixes after the stretch began, or read over a
// jump's own fixes, vouches for nothing).
// Until the positions read from fixes past them, such points are open: the running sum and the distance on the
// screens leave them out, so that neither falls when they go; recompute (a restored ride, the bill's taximeter for
// the client's rates) counts them, and the driver's bill takes the running figures. A stretch once in those figures
// stays there, and no stand told later takes back a point the screens showed.
#pragma once

#include "foundation/log_limiter.h"
#include "gps/location.h"
#include "gps/taximeter/dump_file.h"
#include "gps/taximeter/jump_filter.h"
#include "gps/taximeter/tariff_interface.h"
#include "gps/taximeter/tax_dump.h"
#include "gps/taximeter/taximeter_point.h"
#include "gps/taximeter/time_interval.h"
#include "gps/taximeter/trip_export.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zel::gps {

class taximeter {
public:
    taximeter() = default;
    virtual ~taximeter() = default;
    taximeter(const taximeter&) = delete;
    taximeter& operator=(const taximeter&) = delete;

    virtual taximeter* self();
    // Keeps a clone of the tariff (null: keeps the current one); the caller keeps its own object.
    virtual void set_tariff(const tariff_interface* tariff);
    virtual void start(const std::wstring& order_id);
    virtual void stop();
    // 1 opens a pause (a pause already open keeps its begin); any other value closes an open one.
    virtual void set_pause(int32_t value);
    virtual float cost_total() const;
    virtual float cost_distance() const;
    virtual float cost_downtime() const;
    virtual float base_price() const;
    virtual float cost_time() const;
    virtual std::wstring order_id() const;
    // The per-location step (GPS refresh thread).
    virtual void on_location(const location& fix);
    virtual bool is_running() const;
    virtual uint64_t charged_distance() const; // whole metres
    virtual uint64_t zero() const;
    virtual float distance() const; // metres
    virtual uint64_t elapsed_seconds() const;
    virtual uint64_t downtime_seconds() const;
    virtual bool has_tariff() const;
    virtual void begin_downtime();
    virtual void end_downtime();
    virtual bool in_downtime() const;
    // {ms since the open downtime began, ms from which it is paid}.
    virtual std::pair<int32_t, int32_t> downtime_window() const;
    virtual bool downtime_due() const;
    // geo_distance(a, b), remembered in a for the next call with the same b.
    virtual double cached_distance(taximeter_point& a, const taximeter_point& b) const;
    virtual bool same_position(const taximeter_point& a, const taximeter_point& b) const;
    // Closer than near_m: the thinning keeps no point so near the last.
    virtual bool is_near(const taximeter_point& a, const taximeter_point& b) const;
    static constexpr double near_m = 5.0;
    // Metres per millisecond above 40.0: in effect only a point at another place with the same time.
    virtual bool is_jump(const taximeter_point& a, const taximeter_point& b) const;
    virtual bool is_detour(const taximeter_point& last, const taximeter_point& middle,
                           const taximeter_point& first) const;
    // The ride as upload records (samples and track).
    virtual void export_trip(trip_export& out);

    // Accumulation and cost computation at now; start prices the ride with it, and the bill's taximeter calls it
    // again after start. Returns the total.
    double recompute();
    uint64_t seconds_since_start() const;
    uint32_t open_downtime_seconds() const;
    void set_tariff_strings(const std::wstring& tariff_id, const std::wstring& tariff_text);
    // A copy of the kept points with their figures.
    std::vector<taximeter_point> points() const;
    // Milliseconds of [t1, t2] outside downtime and pauses (moving) or outside pauses (active); an interval
    // must share at least 100 ms with a stretch to cut it.
    uint64_t moving_ms(uint64_t t1, uint64_t t2) const;
    uint64_t active_ms(uint64_t t1, uint64_t t2) const;
    // The system calls of this taximeter's dump writes (tests hold a write midway); ops must outlive it.
    void set_dump_file_ops(dump_file_ops& ops);

private:
    struct tariff_values {
        float base_price = 0.0f;
        float included_distance = 0.0f; // km
        float included_time = 0.0f;     // minutes
        float price_per_km = 0.0f;
        float price_per_minute = 0.0f;
        float downtime_price = 0.0f; // per minute
        int32_t speed_limit = 0;     // km/h
        float time_cost_cap = 0.0f;
        // Bit for bit, so that a NaN from the server does not make every step walk the whole ride again.
        bool operator==(const tariff_values& other) const;
    };

    // The accumulation's running values as they stood after one kept point: a new point continues from the
    // last of them instead of walking the whole ride again.
    struct running_sums {
        double distance = 0.0; // metres
        double charged_distance = 0.0;
        double charged_seconds = 0.0;
        double time_cost = 0.0;
        uint64_t latest_time = 0; // the latest delivery time of the points up to this one
        uint8_t inclusion_used = 0;
        uint8_t cap_reached = 0;
    };

    tariff_values tariff_now() const;
    void reset();
    bool write_dump();
    bool read_dump(const std::wstring& order_id);
    // Thins point in (the fix taken, held to its speed): taken as it came tells the ride's first place where the car
    // drove off (place_first_at_drive_off).
    void append_point(const taximeter_point& point, const taximeter_point& taken);
    // The car stands at point (a reported speed below standing_kmh that its positions do not contradict, or a speed
    // of 0 read from the positions, within standing_reach_m of last): it does not move the ride's place from last,
    // the last kept point.
    static bool stands_at(const taximeter_point& point, const taximeter_point& last);
    // A receiver's Doppler speed wanders up to a knot while the car stands, and it does not scatter as its positions
    // do: below this the car stands.
    static constexpr float standing_kmh = 2.5f;
    // A standing receiver's fixes scatter up to tens of metres among tall houses, never this far from where the car
    // stood: a fix beyond it is a car that crept there, whatever its speed says.
    static constexpr double standing_reach_m = 100.0;
    // The positions of a fix that reports its speed plainly drive faster than it says (a receiver that reports 0.00
    // while the car drives): read over the span beyond their scatter, at least contradiction_kmh, and more than one
    // and a half times the speed reported and half contradiction_kmh.
    static constexpr float contradiction_kmh = 10.0f;
    static constexpr size_t contradiction_fixes = 8;
    // A speed read from positions ends the waiting when it is past 20 km/h at this many fixes running.
    static constexpr size_t drive_off_fixes = 4;
    static bool contradicted(const taximeter_point& point);
    // The positions overrule the reported speed: they contradicted it for contradiction_fixes fixes running.
    bool speed_overruled() const {
        return contradicted_fixes_ >= contradiction_fixes;
    }
    // A fix that reports its speed moves the ride's place no further from the last kept point than the speeds reported
    // since drove, held back fixes' too (the positions' own where they overrule them, their last for a held fix), with
    // leash_share and leash_m to spare: a receiver's positions scatter about the car, at any speed, its Doppler speed
    // does not. Pulls the fix back along its way; or, where the ride's only point is a standing receiver's fix and
    // this one drives off, moves that point up to the fix (its place is one of the stand's scatter, the drive-off's is
    // the car's). A place the receiver settled at is held like any within a car's reach, let go beyond it; a fix
    // further than standing_reach_m is let go (a car that drove there, whatever its speed says), at the mean place of
    // the fixes its positions were read from where its reported speed says it stands. Positions that
    // contradict the speed for fewer than contradiction_fixes fixes running are held like any (a scatter, or a drive
    // come to a stand); the first fix whose speed they overrule is let go, the seconds before it having held the place
    // at the speed reported, and the fixes after it are held to the positions' speed (leash_speed).
    // leash_driven: the fix drove the leash when it came (held back, or waiting as a drive-off).
    void hold_to_speed(taximeter_point& point, bool leash_driven);
    // The leash's metres go on by the speed of a fix taken in or held back (kmh: none when unknown, which lets the
    // leash go until the next kept point).
    void drive_leash(const location& fix, std::optional<double> kmh);
    // The fix drives the leash by its speed, unless it drove it when it came (leash_driven) and the leash has gone
    // on since: its time lies behind the leash's, which would let the leash go.
    void drive_leash_once(const taximeter_point& fix, bool leash_driven);
    // The speed the leash drives on past fix: its reported speed (0 below standing_kmh, a standing receiver's
    // wander), the positions' where they overrule it (speed_overruled; where the fix's own are not read, a fix held
    // back, the speed they read last: a leash let go would let the next fix taken in go, at a place of a stop's
    // scatter), unknown without either.
    std::optional<double> leash_speed(const taximeter_point& fix) const;
    static constexpr double leash_share = 1.02;
    static constexpr double leash_m = 0.2;
    // Fixes taken in further apart say nothing of the speed between them (a tunnel, a receiver that stopped): the
    // leash is let go until the next kept point.
    static constexpr uint64_t leash_gap_ms = 2000;
    // A fix without a reported speed reads the car standing since `since` (taximeter_point::speed_told_since): the
    // points kept after the first one kept since then were a standing receiver's hops; they go.
    void forget_standing_hops(uint64_t since);
    // The ride's only point moves share_left of the way short of towards; the stretches are priced again.
    void move_first_place(const location& towards, double share_left);
    // A ride begun with the car standing at a receiver without speed, or one whose reported speed stands as the car
    // drives off (one that says 0.00 while it drives): its first place is the stand's first fix, as scattered as any,
    // and only the positions tell the drive-off. Once a fix read standing since then lies scattered_stand_m or more
    // from it, the first fix whose speed the positions tell since a later fix (the car drove off) moves that place up
    // to the metres that speed drives over the seconds it was told from, and near_m, behind it; within
    // standing_reach_m. The twin of hold_to_speed's move for a reported speed that drives off. A stand that scatters
    // less leaves the first place where it is: a drive-off its receiver held and settled tells its speed late, and
    // would move the car's true first place. fix is taken as it came, before the leash held it.
    void place_first_at_drive_off(const taximeter_point& fix);
    static constexpr double scattered_stand_m = 10.0;
    // The stretch to points_[i] is the one its speed, read from fixes back to the stretch's start, drives in its time
    // (within a quarter, less the arc's chord falls short on its turn) on a turn no sharper than a car's tyres hold,
    // or a shorter one that keeps to the road, after a stretch before it no longer than that speed drives; or one
    // longer than standing_reach_m: the car on its way, no standing receiver's hop.
    bool on_its_way(size_t i) const;
    // The speed of point, read from positions, was told from fixes after its stretch from `from` began: it tells the
    // car's last seconds, not the stretch (on_its_way takes it for no witness, and the accumulation prices the
    // stretch no slower than its metres in its time).
    static bool told_after_start(const taximeter_point& from, const taximeter_point& point);
    // A fix from a receiver that reports no speed comes from the jump filter with the speed its positions imply
    // (position_speed.h): the stretch to it is priced, and the waiting ended, at that speed, and the dump keeps
    // it, so a restored ride prices it alike. The first in a ride is logged here.
    void log_speed_missing();
    // A fix the jump filter took in joins the ride through the thinning (append_point), after it told its speed
    // to the points before it (retell_speeds).
    void keep_taken(const taximeter_point& taken, bool leash_driven);
    // The car stands, as a fix's reported speed tells it: below standing_kmh, unless the positions overrule it.
    static bool reports_standing(const taximeter_point& fix, bool overruled);
    // A fix taken in whose reported speed drives off a stand (the fix taken in before it reported standing) waits
    // for the next fix taken in (drive_off_): true when it waits. The fix that waited joins the ride first when the
    // next one drives too, or tells no speed; it goes when the next one stands again: one fix's speed among a stand's
    // is a standing receiver's Doppler wander, its place one of the scatter, and a car that drives off drives on.
    bool waits_as_drive_off(const taximeter_point& taken);
    // What the fixes taken in so far tell of the next (the jump filter's held and last fixes, the leash, the fix
    // waiting as a drive-off, the runs of contradicted and fast fixes, whether the last was kept, a stand scattered
    // about the first place) goes: a new ride, or a restored one whose fixes before its last kept point are gone.
    void forget_fixes_taken();
    // A fix without speed reads it from the positions up to it, which lag behind a car that drives off: the next
    // fix taken in tells a higher speed at the raisable points (below), and the stretches they end are priced again.
    // A reported speed is never changed.
    void retell_speeds(const taximeter_point& next);
    // The last kept points whose speed the next fix may still raise: at most open_point_count, taken in one after
    // the other up to the last fix taken in, none reporting its speed. The running sum leaves their stretches
    // out until they close, so that it never falls when their speed rises.
    size_t raisable_points() const;
    static constexpr size_t open_point_count = 2;
    // The last kept points a stand told later may take back (forget_standing_hops): those after the oldest fix the
    // positions read from, none reporting its speed, none on its way. The running sum and the distance leave their
    // stretches out until they close, so that neither falls when they go.
    size_t open_hops() const;
    // The last kept points after time that may be a standing receiver's hops: none reporting its speed, none on its
    // way.
    size_t hops_after(uint64_t time) const;
    // The last kept point, or null; under the state lock, valid until the points change.
    const taximeter_point* last_kept_point() const;
    void extend_open_downtime(uint64_t now);
    // The stretches that end after time are walked again by the next accumulation: an interval changed there.
    void forget_sums_after(uint64_t time);

    // The cost model (taximeter_cost_model.cpp).
    bool inclusion_used_at(const tariff_values& tariff, double metres, uint64_t time) const;
    bool inclusion_used(const tariff_values& tariff) const;
    static double time_cost(const tariff_values& tariff, double seconds);
    static float downtime_cost(uint64_t paid_seconds, float price_per_minute);
    // The charged figures leave out the stretches of the last raisable and open hop points, the distance those of the
    // open hops (0 and 0 price them all).
    void accumulate(const tariff_values& tariff, size_t raisable, size_t hops);
    double compute_costs(const tariff_values& tariff, uint64_t time);
    void compute_cost_parts(const tariff_values& tariff);

    mutable std::recursive_mutex state_lock_;
    mutable std::recursive_mutex points_lock_;
    mutable std::recursive_mutex downtime_lock_;
    mutable std::recursive_mutex pause_lock_;

    double distance_ = 0.0; // metres
    double charged_seconds_ = 0.0;
    double accumulated_charged_seconds_ = 0.0;
    double charged_distance_ = 0.0; // metres
    double distance_cost_ = 0.0;
    double time_cost_ = 0.0;
    double total_cost_ = 0.0;
    // Deques: a long ride grows them without moving what they hold, which would stall every reader.
    std::deque<taximeter_point> points_;
    std::vector<time_interval> downtime_;
    std::vector<time_interval> pauses_;
    // sums_[i] belongs to points_[i]; only the first sums_.size() points have theirs, the rest wait for the
    // next accumulation. They hold for sums_tariff_ and sums_start_time_ only. Under the state lock.
    std::deque<running_sums> sums_;
    tariff_values sums_tariff_;
    uint64_t sums_start_time_ = 0;
    // The first points whose stretches the distance shown, and the charged figures, include: they only grow, but
    // for points the thinning drops.
    size_t shown_points_ = 0;
    size_t charged_points_ = 0;
    taximeter_point downtime_start_point_;
    jump_filter jumps_;
    // Taximeter time (taximeter_time.h): steady-clock milliseconds since 1970.
    uint64_t start_time_ = 0;
    uint64_t downtime_begin_ = 0;
    uint64_t pause_begin_ = 0;
    uint64_t last_point_time_ = 0;
    uint64_t last_dump_time_ = 0;
    int64_t last_dump_offset_ = 0; // wall_offset_ms at the last dump written
    uint64_t paid_downtime_seconds_ = 0;
    // The charged seconds of the last cost computation before the open downtime began, and the tariff they
    // were priced with.
    double charged_before_downtime_ = 0.0;
    tariff_values tariff_before_downtime_;
    std::wstring order_id_;
    bool downtime_open_ = false;
    bool pause_open_ = false;
    bool running_ = false;
    bool speed_missing_logged_ = false; // this ride has logged a receiver that reports no speed
    bool last_taken_kept_ = false;      // the last fix the jump filter took in is the last kept point
    // The leash (hold_to_speed); a new ride, a restore and each kept point start it afresh.
    struct leash_state {
        // Metres the reported speeds drove since the last kept point (infinite while a fix without speed came
        // between, or after a restore).
        double driven_m = std::numeric_limits<double>::infinity();
        std::optional<double> kmh; // the speed of the last fix taken in, and its time
        uint64_t time = 0;
    };
    leash_state leash_;
    std::optional<taximeter_point> drive_off_; // the fix that drove off a stand, waiting for the next one
    bool last_taken_stood_ = false;            // the last fix taken in reported the car standing
    size_t fast_fixes_ = 0; // the last fixes taken in whose speed, read since the waiting began, is past 20 km/h
    size_t contradicted_fixes_ = 0; // the last fixes taken in whose positions contradicted their speed, running
    bool first_scattered_ = false;  // a fix read standing lay scattered_stand_m from the ride's only point
    // Lines about fixes dropped as no place: at most once a minute, the rest told by the next line or at the
    // ride's end (reset).
    log_limiter not_a_number_log_{60000, L"taximeter", L"locations dropped as not a number, not logged,"};
    log_limiter off_earth_log_{60000, L"taximeter", L"locations dropped as no place on the earth, not logged,"};
    std::shared_ptr<const tariff_interface> tariff_;
    std::wstring tariff_id_;
    std::wstring tariff_text_;
    dump_file_ops* dump_ops_ = &dump_file_ops::system();
    // The last dump written, kept so that a snapshot copies only what changed; under the dump writer lock.
    tax_dump dump_;
    // How many of the first points dump_ holds as points_ holds them (or restored_points_, when set, which the
    // next snapshot takes over as dump_'s points); both under the state lock.
    size_t dump_synced_points_ = 0;
    std::optional<std::vector<location>> restored_points_;
};

} // namespace zel::gps
