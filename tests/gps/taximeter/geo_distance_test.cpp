#include "gps/taximeter/geo_distance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel::gps {
namespace {

location at(double latitude, double longitude) {
    location l;
    l.latitude = latitude;
    l.longitude = longitude;
    return l;
}

TEST(geo_distance, uses_the_designs_sphere) {
    EXPECT_EQ(geo_distance(at(55.75, 37.62), at(55.75, 37.62)), 0.0);
    EXPECT_NEAR(geo_distance(at(10.0, 20.0), at(11.0, 20.0)), 6372795.0 * 0.017453292519943295, 1e-6);
    EXPECT_NEAR(geo_distance(at(0, 0), at(0, 180)), 6372795.0 * 3.141592653589793, 1e-3);
    const std::pair<location, location> pairs[] = {
        {at(55.75, 37.62), at(59.93, 30.31)}, {at(-33.9, 151.2), at(51.5, -0.12)}, {at(0.0, 179.9), at(0.0, -179.9)}};
    for (const auto& [a, b] : pairs) {
        EXPECT_DOUBLE_EQ(geo_distance(a, b), geo_distance(b, a));
    }
    EXPECT_NEAR(geo_distance(at(0.0, 179.9), at(0.0, -179.9)), 0.2 * 6372795.0 * 0.017453292519943295, 1e-3);
}

// The offsets the speed read from positions and a car's drive-off use: on the same sphere, and the short way
// across the 180th meridian as well as anywhere else; a place offset by them is the place they were taken to.
TEST(geo_distance, offsets_in_metres_agree_with_the_distance_across_the_180th_meridian) {
    const std::pair<location, location> pairs[] = {{at(55.75, 37.62), at(55.7509, 37.6215)},
                                                   {at(55.75, 179.9995), at(55.7503, -179.999)},
                                                   {at(-20.0, -179.9998), at(-20.0004, 179.9991)}};
    for (const auto& [a, b] : pairs) {
        const metres_offset offset = offset_metres(a, b);
        EXPECT_NEAR(std::hypot(offset.north, offset.east), geo_distance(a, b), geo_distance(a, b) * 1e-3);
        EXPECT_EQ(offset.east > 0.0, (a.longitude < b.longitude) == (std::abs(b.longitude - a.longitude) < 180.0));
        const location back = offset_place(a, offset);
        EXPECT_NEAR(back.latitude, b.latitude, 1e-9);
        EXPECT_NEAR(back.longitude, b.longitude, 1e-9);
    }
}

} // namespace
} // namespace zel::gps
