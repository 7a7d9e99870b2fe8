// The program's one source of time. Device time is whole seconds since 1970 (UTC) from the system clock (the
// wall clock); the tick is a 32-bit millisecond count from a monotonic clock (compare ticks by unsigned
// subtraction, it wraps). Tests install a clock_source (see manual_clock) and step it instead of sleeping.
//
// The wall clock may be set while the program runs (a time sync, a person's hand). The steady clock is the
// wall clock as the source first read it, moved on only by the time that passes: every duration the program
// measures (the ride, the waiting, countdowns, the server clock) is read from it, so a setting of the wall
// clock changes none of them. The wall clock stamps only what leaves the program or outlives it (the
// wire, files, the log); wall_offset_seconds converts between the two.
#pragma once

#include <cstdint>

namespace zel {

struct utc_time {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class clock_source {
public:
    virtual ~clock_source() = default;
    // Wall clock in milliseconds since 1970 (UTC).
    virtual int64_t wall_ms() = 0;
    // Monotonic milliseconds since some fixed point.
    virtual uint64_t monotonic_ms() = 0;
    // The steady clock in milliseconds since 1970: the wall clock's reading when the source began, moved on by
    // the time passed since, never by a setting of the wall clock.
    virtual int64_t steady_ms() = 0;
};

class clock {
public:
    // Installs a source for the whole process (null restores the system clocks). The source must outlive
    // its use.
    static void set_source(clock_source* source);

    static int64_t now_seconds();
    static int64_t now_ms();
    // The steady clock (whole seconds as now_seconds, and milliseconds).
    static int64_t steady_seconds();
    static int64_t steady_ms();
    // How far the wall clock has been set since the steady clock began, in whole seconds (rounded): a wall-clock
    // time minus this many seconds is the steady clock's time of the same moment.
    static int64_t wall_offset_seconds();
    static uint32_t tick_ms();
    static utc_time utc_now();
    static utc_time to_utc(int64_t unix_ms);
};

inline int64_t now_seconds() {
    return clock::now_seconds();
}

inline int64_t steady_seconds() {
    return clock::steady_seconds();
}

// Strictly increasing millisecond stamp in the design's own calendar (twelve 31-day months from 2000).
uint64_t unique_stamp_ms();

} // namespace zel
