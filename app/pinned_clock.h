// The clocks of step mode. The wall clock and the steady clock are pinned at a moment and move only as far as
// the headless display's virtual clock has moved since, so the strip, the countdowns and the taximeter see the
// steps' time alone; the monotonic clock is the real steady clock, so the links' time-outs and silence checks
// stay real however long a step waits for a server.
//
// Threads: any thread reads; pin() and set_wall() take the lock that guards the pinned pairs. The display's
// clock is read before the lock is taken.
//
//   call                 wall clock                          steady clock
//   pin(seconds)         seconds, then the display's time    seconds, then the display's time
//   set_wall(seconds)    seconds, then the display's time    unchanged (a time sync sets the wall clock alone)
#pragma once

#include <cstdint>
#include <mutex>

#include "foundation/clock.h"

namespace zel::app {

class pinned_clock : public clock_source {
public:
    // Pinned at seconds since 1970 (UTC) from the display's reading now on. Installs nothing.
    explicit pinned_clock(int64_t seconds);

    // Pins both clocks again: from now on they read seconds plus the display's progress after this call.
    void pin(int64_t seconds);
    // Sets the wall clock alone, as a time sync does: it reads seconds plus the display's progress after this
    // call; the steady clock goes on as it was.
    void set_wall(int64_t seconds);

    int64_t wall_ms() override;
    uint64_t monotonic_ms() override;
    int64_t steady_ms() override;

private:
    struct pinned {
        int64_t ms = 0;
        uint64_t display_at_pin = 0;
        int64_t at(uint64_t display) const {
            return ms + (static_cast<int64_t>(display) - static_cast<int64_t>(display_at_pin));
        }
    };

    std::mutex lock_;
    pinned wall_;
    pinned steady_;
};

} // namespace zel::app
