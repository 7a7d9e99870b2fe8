// Random numbers for the taximeter tests' receivers, the same on every standard library: mt19937's raw numbers,
// turned into uniform and normal deviates here (Box-Muller) rather than by the library's distributions, whose
// results differ between implementations.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>

namespace zel::gps::testing {

class seeded_noise {
public:
    explicit seeded_noise(uint32_t seed) : random_(seed) {}
    // In (0, 1).
    double unit() {
        return (static_cast<double>(random_()) + 0.5) / 4294967296.0;
    }
    double between(double low, double high) {
        return low + (high - low) * unit();
    }
    double normal() {
        return std::sqrt(-2.0 * std::log(unit())) * std::cos(2.0 * std::numbers::pi * unit());
    }
    // A point scattered sigma metres in each direction: {north, east}.
    std::pair<double, double> scatter(double sigma) {
        const double radius = sigma * std::sqrt(-2.0 * std::log(unit()));
        const double angle = 2.0 * std::numbers::pi * unit();
        return {radius * std::cos(angle), radius * std::sin(angle)};
    }
    // A point min_m to max_m away in a direction of its own: {north, east}.
    std::pair<double, double> ring(double min_m, double max_m) {
        const double radius = between(min_m, max_m);
        const double angle = 2.0 * std::numbers::pi * unit();
        return {radius * std::cos(angle), radius * std::sin(angle)};
    }

private:
    std::mt19937 random_;
};

} // namespace zel::gps::testing
