// Great-circle distance between two locations (haversine on a sphere of radius 6372795.0 m).
#pragma once

#include "gps/location.h"

namespace zel::gps {

// The sphere's radius in metres, and degrees to radians: local offsets in metres (the speed read from positions)
// are taken on the same sphere, so that they agree with the distances.
inline constexpr double earth_radius_m = 6372795.0;
inline constexpr double to_radians = 0.017453292519943295;

double geo_distance(const location& a, const location& b);

} // namespace zel::gps
