// Great-circle distance between two locations (haversine on a sphere of radius 6372795.0 m).
#pragma once

#include "gps/location.h"

namespace zel::gps {

// The sphere's radius in metres, and degrees to radians: local offsets in metres (the speed read from positions)
// are taken on the same sphere, so that they agree with the distances.
inline constexpr double earth_radius_m = 6372795.0;
inline constexpr double to_radians = 0.017453292519943295;

double geo_distance(const location& a, const location& b);

// Degrees east from one longitude to another, the short way (-180 ... 180): across the 180th meridian when that is
// shorter.
double degrees_east(double from_longitude, double to_longitude);

// Metres north and east from `from` to `to` on the same sphere, east along from's latitude circle; the longitudes
// apart are taken the short way, across the 180th meridian when that is shorter. For fixes a few hundred metres
// apart (the speed read from positions, a car driving off).
struct metres_offset {
    double north;
    double east;
};
metres_offset offset_metres(const location& from, const location& to);

// A longitude brought back within -180 ... 180 (a place moved across the 180th meridian).
double wrapped_longitude(double longitude);

// The place `offset` metres north and east of `from`, offset_metres's inverse: the other fields are from's.
location offset_place(const location& from, const metres_offset& offset);

} // namespace zel::gps
