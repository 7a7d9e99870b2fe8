/*
 * Serves wall, monotonic and steady time through one replaceable clock_source held in an atomic
 * pointer. It starts on the system clocks, and set_source can swap in a test source. Every static
 * clock function reads through the current source. The steady clock is the first wall reading
 * moved on only by monotonic time. unique_stamp_ms adds a process-wide, strictly increasing stamp
 * guarded by a mutex.
 */
#include "foundation/clock.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

namespace zel {
namespace {

class system_source : public clock_source {
public:
    int64_t wall_ms() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    uint64_t monotonic_ms() override {
        using namespace std::chrono;
        return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    int64_t steady_ms() override {
        // The pair is read once, at the first use; both clocks advance together from there.
        static const std::pair<int64_t, uint64_t> start{wall_ms(), monotonic_ms()};
        return start.first + static_cast<int64_t>(monotonic_ms() - start.second);
    }
};

system_source system_clocks;
// Release on store and acquire on load let a thread that sees a newly installed source also see
// its setup.
std::atomic<clock_source*> current_source{&system_clocks};

clock_source& source() {
    return *current_source.load(std::memory_order_acquire);
}

} // namespace

void clock::set_source(clock_source* source) {
    current_source.store(source ? source : &system_clocks, std::memory_order_release);
}

int64_t clock::now_ms() {
    return source().wall_ms();
}

namespace {

// Whole seconds, rounded toward minus infinity.
int64_t floor_seconds(int64_t ms) {
    // Examples: 1999 gives 1, -1 gives -1, -1000 gives -1 and -1001 gives -2.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

} // namespace

int64_t clock::now_seconds() {
    return floor_seconds(now_ms());
}

int64_t clock::steady_ms() {
    return source().steady_ms();
}

int64_t clock::steady_seconds() {
    return floor_seconds(steady_ms());
}

int64_t clock::wall_offset_seconds() {
    clock_source& clocks = source();
    // Example: a wall clock set 10 s forward gives a difference of about 10,000 ms, which rounds
    // to 10.
    const int64_t steady = clocks.steady_ms();
    const int64_t difference = clocks.wall_ms() - steady;
    // Rounded: the two readings are a moment apart, and a clock never set must give exactly 0.
    return difference >= 0 ? (difference + 500) / 1000 : -((-difference + 500) / 1000);
}

uint32_t clock::tick_ms() {
    // Keeps only the low 32 bits, so the tick wraps about every 49.7 days.
    return static_cast<uint32_t>(source().monotonic_ms());
}

utc_time clock::to_utc(int64_t unix_ms) {
    using namespace std::chrono;
    const sys_time<milliseconds> t{milliseconds{unix_ms}};
    // Flooring to days also places times before 1970 on the right date; hh_mm_ss splits the
    // remainder of the day.
    const auto days = floor<std::chrono::days>(t);
    const year_month_day date{days};
    const hh_mm_ss<milliseconds> time{t - days};
    utc_time out;
    out.year = static_cast<int>(date.year());
    out.month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    out.hour = static_cast<int>(time.hours().count());
    out.minute = static_cast<int>(time.minutes().count());
    out.second = static_cast<int>(time.seconds().count());
    out.millisecond = static_cast<int>(time.subseconds().count());
    return out;
}

utc_time clock::utc_now() {
    return to_utc(now_ms());
}

uint64_t unique_stamp_ms() {
    static std::mutex lock;
    static uint64_t last = 0;
    const utc_time now = clock::utc_now();
    const uint64_t tick = clock::tick_ms();
    // Each month and day fills a 31-day block from 2000. The millisecond part comes from the
    // monotonic tick, not from the UTC reading.
    uint64_t stamp = static_cast<uint64_t>(now.year - 2000) * 32140800000ULL +
                     static_cast<uint64_t>(now.month) * 2678400000ULL + static_cast<uint64_t>(now.day) * 86400000ULL +
                     static_cast<uint64_t>(now.hour) * 3600000ULL + static_cast<uint64_t>(now.minute) * 60000ULL +
                     static_cast<uint64_t>(now.second) * 1000ULL + tick % 1000;
    std::lock_guard guard(lock);
    // A stamp not above the last one becomes last + 1, so calls in the same millisecond, or after
    // the clock is set back, still increase.
    if (stamp <= last) {
        stamp = last + 1;
    }
    last = stamp;
    return stamp;
}

} // namespace zel
