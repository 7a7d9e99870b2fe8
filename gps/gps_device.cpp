/*
 * Chooses the GPS source once and polls it. start runs startup_thread, which takes the source from
 * the cache file or else from detect_source, and only then may create poll_thread. That thread
 * reads api_ or serial_, as mode_ says, every poll_period into reading_ under reading_lock_. The
 * destructor joins startup before poll because the startup thread is the one that assigns poll_.
 */
#include "gps/gps_device.h"

#include "foundation/app_paths.h"
#include "foundation/clock.h"
#include "foundation/logger.h"
#include "foundation/text_utils.h"

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zel::gps {
namespace {

// A cache file of 100 bytes or more is ignored, which leaves the mode as it was and so sends
// start-up to detection.
constexpr uintmax_t max_cache_bytes = 100;

} // namespace

gps_device::gps_device(const gps_timing& timing, gpsd_endpoint gpsd)
    : timing_(timing), api_(std::move(gpsd), timing), serial_(timing) {}

gps_device::~gps_device() {
    shutdown_.set();
    { std::lock_guard guard(search_start_lock_); }
    serial_.stop_search();
    if (startup_.joinable()) {
        startup_.join();
    }
    if (poll_.joinable()) {
        poll_.join();
    }
}

void gps_device::start() {
    // Only the first of racing calls sees false and starts the thread.
    if (start_called_.exchange(true)) {
        return;
    }
    startup_ = std::thread(&gps_device::startup_thread, this);
}

gps_fix gps_device::fix() {
    std::lock_guard guard(reading_lock_);
    return reading_;
}

bool gps_device::wait_started(std::chrono::milliseconds timeout) {
    return started_.wait_for(timeout);
}

std::wstring gps_device::source_text() {
    std::lock_guard guard(text_lock_);
    return source_text_;
}

// Example: "COM1:4800" gives port_ "COM1:" with its colon, baud_ 4800 and serial mode; "GPSAPI" in
// any case gives gpsd mode; text with no colon gives no source; a missing or 0 baud leaves the
// mode as it was.
void gps_device::load_cache() {
    const auto path = app_file(L"\\cache\\gps");
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size >= max_cache_bytes) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::wstring text = utf8_to_wide(bytes);
    if (text.empty()) {
        return;
    }
    if (to_lower_w(text) == L"gpsapi") {
        mode_ = gpsd_source;
        return;
    }
    const size_t colon = text.find(L':');
    if (colon == std::wstring::npos) {
        mode_ = no_source;
        return;
    }
    const long baud = std::wcstol(text.c_str() + colon + 1, nullptr, 10);
    if (baud == 0) {
        return;
    }
    std::lock_guard guard(text_lock_);
    source_text_ = text;
    port_ = text.substr(0, colon + 1);
    baud_ = static_cast<uint32_t>(baud);
    mode_ = serial_source;
}

// After a failed detection the text is empty, and load_cache skips an empty file, so the next
// start detects again.
void gps_device::save_cache() {
    std::error_code error;
    std::filesystem::create_directories(app_file(L"\\cache"), error);
    if (!write_file_atomic(app_file(L"\\cache\\gps"), wide_to_utf8(source_text()))) {
        log(logger::warning, L"GPS: cannot write \\cache\\gps");
    }
}

void gps_device::startup_thread() {
    load_cache();
    // A cached source that no longer opens falls back to detection, which rewrites the cache; one
    // that opens leaves the cache as it is.
    if (mode_ == serial_source) {
        if (!serial_.open(port_, baud_)) {
            mode_ = no_source;
            detect_source();
        }
    } else if (mode_ == gpsd_source) {
        if (api_.open()) {
            std::lock_guard guard(text_lock_);
            source_text_ = L"GPSAPI";
        } else {
            mode_ = no_source;
            detect_source();
        }
    } else {
        detect_source();
    }
    if (mode_ != no_source && !shutdown_.is_set()) {
        poll_ = std::thread(&gps_device::poll_thread, this);
    }
    started_.set();
}

void gps_device::detect_source() {
    std::wstring text;
    if (api_.open()) {
        text = L"GPSAPI";
        mode_ = gpsd_source;
    } else {
        {
            std::lock_guard guard(search_start_lock_);
            if (shutdown_.is_set()) {
                return;
            }
            serial_.start_search();
        }
        // A search that outlasts the wait is stopped, so that it cannot find a receiver nobody reads.
        if (!serial_.wait_port_found(timing_.detection_wait)) {
            serial_.stop_search();
        }
        std::wstring port;
        uint32_t baud = 0;
        serial_.port_and_baud(port, baud);
        if (!port.empty()) {
            text = port + std::to_wstring(baud);
            mode_ = serial_source;
        } else {
            mode_ = no_source;
        }
    }
    {
        std::lock_guard guard(text_lock_);
        source_text_ = text;
    }
    // After shutdown the search may have been stopped early, so its empty result is not written
    // over the cache.
    if (!shutdown_.is_set()) {
        save_cache();
    }
}

gps_fix gps_device::read_serial() {
    nmea_fix nmea;
    serial_.copy_fix(nmea);
    const uint32_t now = clock::tick_ms();
    gps_fix reading;
    // Unsigned ages stay right across the tick wrap: a position at tick 4294967000 read at tick
    // 200 is 496 ms old, still a fix.
    reading.valid = nmea.valid && nmea.heard && now - nmea.position_tick <= fix_max_age_ms;
    reading.stamp = unique_stamp_ms();
    reading.gps_time = nmea.gps_time;
    reading.longitude = nmea.longitude;
    reading.latitude = nmea.latitude;
    reading.altitude = nmea.altitude;
    reading.satellites = nmea.satellites;
    reading.pdop = nmea.pdop;
    reading.hdop = nmea.hdop;
    // The speed of this reading's own RMC, while it is fresh: a reading without one (a receiver whose RMC stopped
    // while its GGA goes on, or comes every few seconds) reports none.
    const uint32_t speed_age = now - nmea.speed_tick;
    // Example: a speed heard at tick 1000 and read at 4500 is 3500 ms old, over the 3000 limit, so
    // the reading gets speed 0 with speed_reported false.
    const bool speed_fresh = nmea.speed_reported && speed_age <= speed_max_age_ms;
    speed_heard_ = speed_heard_ || nmea.speed_reported;
    if (speed_heard_) {
        note_speed_age(!speed_fresh, speed_age);
    }
    reading.speed = speed_fresh ? nmea.speed : 0.0;
    reading.speed_reported = speed_fresh;
    reading.fix = nmea.fix;
    reading.fix_3d = nmea.fix_3d;
    reading.positions = nmea.positions;
    return reading;
}

// A line is written only when the state differs from the last one logged and the limiter allows
// it, so a fresh-stale-fresh swing within one interval writes none. The first fresh state writes
// none either, as speed_stale_logged_ starts false. The age is in whole seconds: 3500 ms shows as
// 3 s.
void gps_device::note_speed_age(bool stale, uint32_t age_ms) {
    if (stale != speed_stale_) {
        speed_stale_ = stale;
        speed_log_.happened();
    }
    const uint32_t now = clock::tick_ms();
    if (speed_stale_ == speed_stale_logged_ || !speed_log_.may_log(now)) {
        return;
    }
    std::wstring line = speed_stale_ ? L"GPS: the receiver's speed is " + std::to_wstring(age_ms / 1000) +
                                           L" s old (no RMC with a speed since): its fixes go on without speed "
                                           L"until one comes"
                                     : std::wstring(L"GPS: the receiver's RMC speed comes again and is used");
    log(logger::warning, line + speed_log_.logged(now, L"changes"));
    speed_stale_logged_ = speed_stale_;
}

void gps_device::poll_thread() {
    while (!shutdown_.wait_for(timing_.poll_period)) {
        gps_fix reading;
        if (mode_ == gpsd_source) {
            api_.get_position(reading);
        } else if (mode_ == serial_source) {
            reading = read_serial();
        }
        std::lock_guard guard(reading_lock_);
        // An invalid reading only clears valid, so fix() then returns the last good position with
        // valid 0.
        if (reading.valid) {
            reading_ = reading;
        } else {
            reading_.valid = 0;
        }
    }
}

} // namespace zel::gps
