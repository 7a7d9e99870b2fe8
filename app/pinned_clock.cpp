/*
 * Keeps each pinned clock as a pair: a millisecond value and the display's reading when it was
 * pinned. Each read adds how far the display has moved since.
 */
#include "app/pinned_clock.h"

#include <chrono>

#include "platform/headless.h"

namespace zel::app {

pinned_clock::pinned_clock(int64_t seconds) {
    pin(seconds);
}

void pinned_clock::pin(int64_t seconds) {
    const uint64_t display = platform::headless::now_ms();
    std::lock_guard guard(lock_);
    wall_ = {seconds * 1000, display};
    // Both pairs share one display reading, so they move together until set_wall moves the wall
    // clock alone.
    steady_ = wall_;
}

void pinned_clock::set_wall(int64_t seconds) {
    const uint64_t display = platform::headless::now_ms();
    std::lock_guard guard(lock_);
    wall_ = {seconds * 1000, display};
}

int64_t pinned_clock::wall_ms() {
    const uint64_t display = platform::headless::now_ms();
    std::lock_guard guard(lock_);
    return wall_.at(display);
}

int64_t pinned_clock::steady_ms() {
    const uint64_t display = platform::headless::now_ms();
    std::lock_guard guard(lock_);
    return steady_.at(display);
}

uint64_t pinned_clock::monotonic_ms() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace zel::app
