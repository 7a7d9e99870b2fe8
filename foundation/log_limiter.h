// Keeps a repeated log line to at most one an interval: a line may be logged when none has been, or the interval
// has passed since the last; what comes meanwhile is counted, and the next line tells the count, or, when what it
// counts over ends (a ride, or the program), a line of its own: "<owner>: <occasion>; N <held back> since the last
// line". Owns the time of the last line and the count, under a lock of its own: its owner calls it from one thread
// (or under its own lock), and close_all, on whichever thread ends the program, closes it from there. Each limiter
// lives in a process-wide registry from its construction to its destruction (the registry's lock, then a
// limiter's, never the other way round; no line is logged under either). A time whose own line the owner is
// logging at the very moment the program ends (at most one a limiter, once an interval) may be told by both that
// line and the end's; keeping them apart would take the owner's whole happened-may_log-logged step under one lock.
// Times are milliseconds on a wrapping 32-bit tick.
//
//   state          event               next
//   quiet          happened()          quiet, counted
//   quiet          logged(now)         limited since now, count 0
//   limited since  may_log(now)        true once the interval has passed since then
//   limited since  logged(now)         limited since now, count 0
//   any            close(occasion)     quiet, count 0; the count, when not 0, logged first
//   any            close_all()         the same state, count 0; the count, when not 0, logged first
//                                      ("the program ends")
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace zel {

class log_limiter {
public:
    // owner begins the line that tells the times held back ("taximeter"), held_back says what they were ("locations
    // dropped as not a number, not logged,").
    log_limiter(uint32_t interval_ms, std::wstring owner, std::wstring held_back);
    ~log_limiter();
    log_limiter(const log_limiter&) = delete;
    log_limiter& operator=(const log_limiter&) = delete;

    // Something worth a line happened (logged or not).
    void happened();
    bool may_log(uint32_t now_ms) const;
    // A line is logged now: returns what it adds about the times counted since the last line (more than the one it
    // tells of), " (N <what> since the last line)", or nothing.
    std::wstring logged(uint32_t now_ms, const std::wstring& what);
    // What the limiter counts over has ended (occasion: "the ride ends"): the times counted since the last line,
    // not told by one, are logged now, and the limiter counts afresh. Without it they would be told only by the
    // next line, in whatever comes next (the next ride), or never.
    void close(const std::wstring& occasion);

    // The program ends: every limiter alive tells its count held back ("the program ends"), so that none is lost
    // with the process; their limits stay. The program's end calls it once, just before the process ends; any
    // thread.
    static void close_all();

private:
    // The line that tells the count held back, or nothing; the count starts again, and, afresh, the limit too.
    std::wstring take_held_back(const std::wstring& occasion, bool afresh);

    const uint32_t interval_ms_;
    const std::wstring owner_;
    const std::wstring held_back_;
    mutable std::mutex lock_; // guards the three below
    bool logged_ = false;
    uint32_t last_ms_ = 0;
    uint32_t count_ = 0; // since the last line
};

} // namespace zel
