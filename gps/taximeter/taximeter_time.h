// Time as the taximeter counts it: whole seconds of the steady clock (foundation/clock.h), in milliseconds since
// 1970, so that a wall clock set during a ride changes none of its figures. Its times are the wall clock's as long
// as the wall clock is not set; what comes from the wall clock (a location's delivery time, a dump written before
// a restart) and what leaves for it (the dump, the uploads) is shifted by the setting, wall_offset_ms.
#pragma once

#include "foundation/clock.h"

#include <cstdint>

namespace zel::gps {

inline uint64_t now_ms() {
    const int64_t seconds = steady_seconds();
    return seconds > 0 ? static_cast<uint64_t>(seconds) * 1000 : 0;
}

// How far the wall clock has been set since the steady clock began, in whole seconds as milliseconds.
inline int64_t wall_offset_ms() {
    return clock::wall_offset_seconds() * 1000;
}

// A time moved by offset_ms, held within 0 ... UINT64_MAX; 0 (no time) stays 0.
inline uint64_t shifted_time(uint64_t time, int64_t offset_ms) {
    if (time == 0 || offset_ms == 0) {
        return time;
    }
    if (offset_ms > 0) {
        const uint64_t by = static_cast<uint64_t>(offset_ms);
        return time > UINT64_MAX - by ? UINT64_MAX : time + by;
    }
    const uint64_t by = static_cast<uint64_t>(-(offset_ms + 1)) + 1;
    return time > by ? time - by : 0;
}

// The wall clock's time as the taximeter's, and back.
inline uint64_t from_wall_time(uint64_t wall_ms) {
    return shifted_time(wall_ms, -wall_offset_ms());
}
inline uint64_t to_wall_time(uint64_t time) {
    return shifted_time(time, wall_offset_ms());
}

// to - from, or 0 when the clock was set back so that to lies before from: unsigned differences must
// never wrap into centuries.
inline uint64_t ms_since(uint64_t from, uint64_t to) {
    return to > from ? to - from : 0;
}

// A figure as whole units, 0 below zero (and for NaN) and the largest value above it: converting a double
// out of the integer's range is undefined, and tariffs come from the server.
inline uint64_t whole_saturated(double value) {
    if (!(value > 0.0)) {
        return 0;
    }
    return value >= 18446744073709551615.0 ? UINT64_MAX : static_cast<uint64_t>(value);
}

} // namespace zel::gps
