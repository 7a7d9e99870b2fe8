#include "api/bill_money.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace zel_api {

namespace {

// The amount in whole kopecks (float noise of a sum of parts rounded away), or nothing when it is not finite or its
// roubles lie outside the 32-bit range.
std::optional<long long> kopecks_within_range(double amount) {
    const double kopecks = std::round(amount * 100.0);
    if (!std::isfinite(kopecks) || std::fabs(kopecks) / 100.0 > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return std::llround(kopecks);
}

} // namespace

int32_t whole_roubles(double amount) {
    const auto kopecks = kopecks_within_range(amount);
    return kopecks ? static_cast<int32_t>(*kopecks / 100) : 0;
}

int32_t whole_roubles_up(double amount) {
    const auto kopecks = kopecks_within_range(amount);
    // Division cuts toward zero: a positive remainder is part of a rouble more to pay.
    return kopecks ? static_cast<int32_t>(*kopecks / 100 + (*kopecks % 100 > 0 ? 1 : 0)) : 0;
}

int32_t whole_kopecks(double amount) {
    if (!std::isfinite(amount)) {
        return 0;
    }
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::round(amount * 100.0), low, high));
}

int32_t fare_rule_max(int32_t mode, int32_t a, int32_t b, int32_t c) {
    if (mode == 1) {
        return std::max(a, b);
    }
    if (mode == 2) {
        return std::max(std::max(a, b), c);
    }
    return 0;
}

int32_t clamped_int32(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(value), low, high));
}

float finite_or_zero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace zel_api
