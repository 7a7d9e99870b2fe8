/*
 * Measures distances and small offsets between locations on one sphere of radius earth_radius_m.
 * geo_distance uses the haversine formula. offset_metres and offset_place are each other's
 * inverse: north comes from the latitude difference, and east from the longitude difference taken
 * the short way and scaled by the cosine of the starting latitude.
 */
#include "gps/taximeter/geo_distance.h"

#include <cmath>

namespace zel::gps {

double geo_distance(const location& a, const location& b) {
    const double lat1 = a.latitude * to_radians;
    const double lat2 = b.latitude * to_radians;
    const double lon1 = a.longitude * to_radians;
    const double lon2 = b.longitude * to_radians;
    const double s_lat = std::sin((lat2 - lat1) / 2);
    const double s_lon = std::sin((lon1 - lon2) / 2);
    const double h = s_lat * s_lat + std::cos(lat1) * std::cos(lat2) * s_lon * s_lon;
    // Rounding can push h slightly above 1 for nearly opposite points; the clamp keeps asin
    // defined.
    return 2 * std::asin(std::sqrt(std::min(1.0, h))) * earth_radius_m;
}

double degrees_east(double from_longitude, double to_longitude) {
    return wrapped_longitude(to_longitude - from_longitude);
}

metres_offset offset_metres(const location& from, const location& to) {
    // One degree is 6372795 × 0.0174533 ≈ 111226 m north; east it shrinks with cos(latitude), to
    // about 55613 m at 60°.
    return {(to.latitude - from.latitude) * earth_radius_m * to_radians, degrees_east(from.longitude, to.longitude) *
                                                                             earth_radius_m * to_radians *
                                                                             std::cos(from.latitude * to_radians)};
}

double wrapped_longitude(double longitude) {
    // std::remainder subtracts the nearest multiple of 360: 190 gives -170 and -190 gives 170.
    return std::remainder(longitude, 360.0);
}

location offset_place(const location& from, const metres_offset& offset) {
    location place = from;
    place.latitude += offset.north / (earth_radius_m * to_radians);
    place.longitude = wrapped_longitude(
        from.longitude + offset.east / (earth_radius_m * to_radians * std::cos(from.latitude * to_radians)));
    return place;
}

} // namespace zel::gps
