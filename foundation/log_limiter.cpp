#include "foundation/log_limiter.h"

#include "foundation/logger.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zel {

namespace {

// The limiters alive. Never destroyed: a limiter of a static object may leave it after main has returned.
struct limiter_registry {
    std::mutex lock;
    std::vector<log_limiter*> limiters;
};

limiter_registry& registry() {
    static limiter_registry* const the_registry = new limiter_registry;
    return *the_registry;
}

} // namespace

log_limiter::log_limiter(uint32_t interval_ms, std::wstring owner, std::wstring held_back)
    : interval_ms_(interval_ms), owner_(std::move(owner)), held_back_(std::move(held_back)) {
    limiter_registry& r = registry();
    std::lock_guard registered(r.lock);
    r.limiters.push_back(this);
}

log_limiter::~log_limiter() {
    // Waits for a close_all under way: it must not close a limiter that is gone.
    limiter_registry& r = registry();
    std::lock_guard registered(r.lock);
    r.limiters.erase(std::find(r.limiters.begin(), r.limiters.end(), this));
}

void log_limiter::happened() {
    std::lock_guard state(lock_);
    ++count_;
}

bool log_limiter::may_log(uint32_t now_ms) const {
    std::lock_guard state(lock_);
    return !logged_ || now_ms - last_ms_ >= interval_ms_;
}

std::wstring log_limiter::logged(uint32_t now_ms, const std::wstring& what) {
    std::lock_guard state(lock_);
    std::wstring told;
    if (count_ > 1) {
        told = L" (" + std::to_wstring(count_) + L" " + what + L" since the last line)";
    }
    logged_ = true;
    last_ms_ = now_ms;
    count_ = 0;
    return told;
}

std::wstring log_limiter::take_held_back(const std::wstring& occasion, bool afresh) {
    std::lock_guard state(lock_);
    std::wstring line;
    if (count_ > 0) {
        line =
            owner_ + L": " + occasion + L"; " + std::to_wstring(count_) + L" " + held_back_ + L" since the last line";
    }
    if (afresh) {
        logged_ = false;
        last_ms_ = 0;
    }
    count_ = 0;
    return line;
}

void log_limiter::close(const std::wstring& occasion) {
    if (const std::wstring line = take_held_back(occasion, true); !line.empty()) {
        log(logger::warning, line);
    }
}

void log_limiter::close_all() {
    std::vector<std::wstring> lines;
    {
        limiter_registry& r = registry();
        std::lock_guard registered(r.lock);
        for (log_limiter* limiter : r.limiters) {
            // The limit stays: a time that comes meanwhile is held back as before, not logged as a first.
            if (std::wstring line = limiter->take_held_back(L"the program ends", false); !line.empty()) {
                lines.push_back(std::move(line));
            }
        }
    }
    for (const std::wstring& line : lines) {
        log(logger::warning, line);
    }
}

} // namespace zel
