#include "foundation/log_limiter.h"

#include "foundation/logger.h"

namespace zel {

std::wstring log_limiter::logged(uint32_t now_ms, const std::wstring& what) {
    std::wstring told;
    if (count_ > 1) {
        told = L" (" + std::to_wstring(count_) + L" " + what + L" since the last line)";
    }
    logged_ = true;
    last_ms_ = now_ms;
    count_ = 0;
    return told;
}

void log_limiter::close(const std::wstring& prefix, const std::wstring& what) {
    if (count_ > 0) {
        log(logger::warning, prefix + std::to_wstring(count_) + L" " + what + L" since the last line");
    }
    logged_ = false;
    last_ms_ = 0;
    count_ = 0;
}

} // namespace zel
