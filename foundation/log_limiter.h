// Keeps a repeated log line to at most one an interval: a line may be logged when none has been, or the interval
// has passed since the last; what comes meanwhile is counted, and the next line tells the count, or, when what it
// counts over ends (a ride), a line of its own. Owns the time of the last line and the count; no lock and no
// thread of its own: its owner calls it from one thread (or under its own lock). Times are milliseconds on a
// wrapping 32-bit tick.
//
//   state          event               next
//   quiet          happened()          quiet, counted
//   quiet          logged(now)         limited since now, count 0
//   limited since  may_log(now)        true once the interval has passed since then
//   limited since  logged(now)         limited since now, count 0
//   any            close(...)          quiet, count 0; the count, when not 0, logged first
#pragma once

#include <cstdint>
#include <string>

namespace zel {

class log_limiter {
public:
    explicit log_limiter(uint32_t interval_ms) : interval_ms_(interval_ms) {}

    // Something worth a line happened (logged or not).
    void happened() {
        ++count_;
    }
    bool may_log(uint32_t now_ms) const {
        return !logged_ || now_ms - last_ms_ >= interval_ms_;
    }
    // A line is logged now: returns what it adds about the times counted since the last line (more than the one it
    // tells of), " (N <what> since the last line)", or nothing.
    std::wstring logged(uint32_t now_ms, const std::wstring& what);
    // What the limiter counts over has ended (a ride): the times counted since the last line, not told by one, are
    // logged now as "<prefix>N <what> since the last line", and the limiter counts afresh. Without it they would be
    // told only by the next line, in whatever comes next (the next ride), or never.
    void close(const std::wstring& prefix, const std::wstring& what);

private:
    uint32_t interval_ms_;
    bool logged_ = false;
    uint32_t last_ms_ = 0;
    uint32_t count_ = 0; // since the last line
};

} // namespace zel
