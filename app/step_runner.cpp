/*
 * Carries out a list of scripted steps against the headless window, one at a time on the calling
 * thread. run logs each step, dispatches pending messages and passes the step to run_step, which
 * returns an empty string on success or a reason. A reason ends the process with code 3, and
 * running out of steps ends it with code 4. Every wait goes through wait_until, which dispatches,
 * checks a condition and sleeps 5 ms in turn until a real-time deadline. Text lookups repaint the
 * whole window while the screen_texts recorder collects what gets drawn. drive trades lines with
 * the route peer, and read_route_line keeps partial input in route_buffer_ between calls.
 */
#include "app/step_runner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <optional>
#include <thread>

#include "app/pinned_clock.h"
#include "controller/controller.h"
#include "form/order/taximeter_display.h"
#include "form/shell/main_window.h"
#include "form/shell/manager_2.h"
#include "form/shell/panel_base.h"
#include "foundation/app_paths.h"
#include "foundation/logger.h"
#include "foundation/text_utils.h"
#include "gps/fix_source.h"
#include "gps/gps_manager.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace zel::app {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int failed_exit_code = 3;
constexpr int ran_out_exit_code = 4;
// Serves both as the sleep between checks in wait_until and as the poll timeout in
// read_route_line.
constexpr milliseconds check_pause{5};
// The largest single move of virtual time, and the length of one driven second in drive.
constexpr int64_t virtual_step_ms = 1000;
// drive accepts a receiver reading once latitude and longitude are each within this of the sent
// fix, and speed within speed_tolerance.
constexpr double position_tolerance = 0.00001; // degrees
constexpr double speed_tolerance = 0.01;       // km/h
// read_route_line hands back a line once this many bytes have gathered with no newline.
constexpr std::size_t max_route_line = 200;

std::string quoted(const std::wstring& text) {
    std::string out = "\"";
    out += wide_to_utf8(text);
    out += '"';
    return out;
}

// Formats whole seconds plus a trimmed fraction: 1500 ms gives "1.5 s", 250 ms gives "0.25 s",
// 1005 ms gives "1.005 s" and 2000 ms gives "2 s".
std::string seconds_text(milliseconds limit) {
    const int64_t ms = limit.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        // Adding 1000 pads the remainder to three digits: a remainder of 5 becomes "1005" and then
        // "005".
        std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + " s";
}

int shown_panel_id() {
    form::manager_2* manager = form::main_manager();
    const form::panel_base* panel = manager ? manager->current_panel() : nullptr;
    // Gives -1000 when there is no manager or no current panel, so a wait_panel step for a real id
    // keeps waiting.
    return panel ? panel->panel_id() : -1000;
}

// The fix the receiver sends next.
struct route_fix {
    double latitude = 0;
    double longitude = 0;
    double kmh = 0;
};

// "LAT LON KMH" (decimal degrees, the speed in km/h), blanks around and between.
std::optional<route_fix> route_fix_of(const std::string& line) {
    double values[3] = {};
    const char* at = line.data();
    const char* const end = line.data() + line.size();
    for (double& value : values) {
        while (at < end && (*at == ' ' || *at == '\t')) {
            ++at;
        }
        const auto [stop, error] = std::from_chars(at, end, value);
        if (error != std::errc() || !std::isfinite(value)) {
            return std::nullopt;
        }
        at = stop;
    }
    while (at < end && (*at == ' ' || *at == '\t')) {
        ++at;
    }
    // When at is not yet at end, something other than blanks follows the third number.
    if (at != end || std::fabs(values[0]) > 90 || std::fabs(values[1]) > 180 || values[2] < 0) {
        return std::nullopt;
    }
    return route_fix{values[0], values[1], values[2]};
}

} // namespace

step_runner::step_runner(std::vector<step> steps, parts with)
    : steps_(std::move(steps)), parts_(with), route_closed_(with.route_in < 0) {}

void step_runner::run() {
    for (const step& s : steps_) {
        log(logger::info, utf8_to_wide(s.title()));
        // Dispatching first lets whatever the previous step set off settle before this step looks
        // at the screen.
        dispatch();
        const std::string reason = run_step(s);
        if (!reason.empty()) {
            log(logger::error, utf8_to_wide(s.title() + ": " + reason));
            form::end_process(failed_exit_code);
            // Returning here stops the remaining steps, even if end_process returns.
            return;
        }
    }
    dispatch();
    log(logger::error, L"the steps ran out");
    form::end_process(ran_out_exit_code);
}

std::string step_runner::run_step(const step& s) {
    using kind = step::kind;
    // Any step other than a clock step ends the leading phase, so only clock steps that come
    // before all others pin the start.
    if (s.what != kind::clock) {
        leading_ = false;
    }
    switch (s.what) {
    case kind::clock:
        if (leading_) {
            parts_.clock->pin(s.number);
        } else {
            parts_.clock->set_wall(s.number);
        }
        return {};
    case kind::wait_panel:
        if (!wait_until([&] { return shown_panel_id() == s.number; }, s.limit)) {
            return "no panel " + std::to_string(s.number) + " within " + seconds_text(s.limit) + " (panel " +
                   std::to_string(shown_panel_id()) + " shown)";
        }
        return {};
    case kind::wait_text:
        if (!wait_until([&] { return drawn(s.text); }, s.limit)) {
            return quoted(s.text) + " not drawn within " + seconds_text(s.limit);
        }
        return {};
    case kind::wait_gone:
        if (!wait_until([&] { return !drawn(s.text); }, s.limit)) {
            return quoted(s.text) + " still drawn after " + seconds_text(s.limit);
        }
        return {};
    case kind::wait_gps:
        if (!wait_until([&] { return parts_.receiver->fix().valid != 0; }, s.limit)) {
            return "no valid fix from the receiver within " + seconds_text(s.limit);
        }
        // After the receiver reports a valid fix, one refresh and a dispatch let the GPS service
        // take that fix in before the next step.
        parts_.gps->refresh_once();
        dispatch();
        return {};
    case kind::tap_text:
        return tap_text(s.text);
    case kind::tap_point: {
        if (std::string reason = wait_unlocked(); !reason.empty()) {
            return reason;
        }
        RECT client{};
        GetClientRect(parts_.window, &client);
        // A negative coordinate counts back from the right or bottom edge: x = -10 in a 480-wide
        // client area gives 470.
        const int x = s.x < 0 ? client.right + s.x : s.x;
        const int y = s.y < 0 ? client.bottom + s.y : s.y;
        if (x < 0 || y < 0 || x >= client.right || y >= client.bottom) {
            return std::to_string(s.x) + " " + std::to_string(s.y) + " is outside the window (" +
                   std::to_string(client.right) + "x" + std::to_string(client.bottom) + ")";
        }
        tap(x, y);
        return {};
    }
    case kind::type:
        for (wchar_t key : s.text) {
            // Each character is tapped as an on-screen key. Typing stops at the first character
            // that is not shown, and its reason is returned.
            if (std::string reason = tap_text(std::wstring(1, key)); !reason.empty()) {
                return reason;
            }
        }
        return {};
    case kind::advance:
        advance(s.number);
        return {};
    case kind::drive:
        return drive(s);
    case kind::snapshot:
        // A settled screen: the hourglass of a request whose answer is on its way (its records may have come
        // first) is not the picture. A screen that stays busy is taken as it is once the wait gives up.
        if (std::string reason = wait_unlocked(); !reason.empty()) {
            log(logger::warning, utf8_to_wide(s.title() + ": " + reason + "; the picture shows it busy"));
        }
        // The taximeter's lamp blinks with every paint: the picture shows it lit, however many paints came before.
        form::taximeter_display::reset_lamp_blink();
        repaint();
        if (!platform::headless::save_png(parts_.window, s.name + ".png")) {
            return "cannot write " + s.name + ".png";
        }
        return {};
    case kind::key: {
        // As a finger presses a key of the device: a locked screen ignores it.
        if (std::string reason = wait_unlocked(); !reason.empty()) {
            return reason;
        }
        // "back" maps to VK_RETURN, "up" to VK_UP, and any other name to VK_DOWN.
        const UINT code = s.name == "back" ? VK_RETURN : s.name == "up" ? VK_UP : VK_DOWN;
        platform::headless::key_down(code);
        dispatch();
        platform::headless::key_up(code);
        dispatch();
        return {};
    }
    case kind::signal:
        if (!write_all(parts_.route_out, "signal " + s.name + "\n")) {
            return "standard output closed";
        }
        return {};
    case kind::close:
        platform::headless::close_window();
        dispatch();
        return {};
    }
    // Reached only when s.what matches none of the cases above.
    return "unknown step";
}

void step_runner::dispatch() {
    platform::headless::run_until_idle();
}

template <typename Done> bool step_runner::wait_until(Done done, milliseconds limit) {
    const auto deadline = steady_clock::now() + limit;
    for (;;) {
        // Dispatching before the first check means even a zero limit checks the condition once,
        // against the current state.
        dispatch();
        if (done()) {
            return true;
        }
        if (steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(check_pause);
    }
}

std::vector<screen_texts::drawn_text> step_runner::repaint() {
    // The first dispatch clears pending paints, so the recorder sees only the full repaint
    // triggered by InvalidateRect.
    dispatch();
    parts_.texts->begin();
    InvalidateRect(parts_.window, nullptr, FALSE);
    dispatch();
    return parts_.texts->end();
}

bool step_runner::drawn(const std::wstring& text) {
    // Each call repaints, so inside wait_until every check draws the whole window again.
    return screen_texts::find(repaint(), text).has_value();
}

void step_runner::tap(int x, int y) {
    // Each of the down and up phases is followed by a dispatch, so the window handles the press
    // before the release is sent.
    platform::headless::pen_down(x, y);
    dispatch();
    platform::headless::pen_up(x, y);
    dispatch();
}

std::string step_runner::wait_unlocked() {
    const auto unlocked = [] {
        const form::manager_2* manager = form::main_manager();
        // With no manager there is nothing to lock, and that counts as unlocked.
        return !manager || manager->lock_count() == 0;
    };
    if (!wait_until(unlocked, default_step_limit)) {
        return "the screen stayed busy (locked) for " + seconds_text(default_step_limit);
    }
    return {};
}

std::string step_runner::tap_text(const std::wstring& text) {
    if (std::string reason = wait_unlocked(); !reason.empty()) {
        return reason;
    }
    const std::optional<RECT> where = screen_texts::find(repaint(), text);
    if (!where) {
        return quoted(text) + " is not on the screen";
    }
    // Taps the centre of the found text's rectangle, with integer division: left 10 and right 31
    // give x = 20.
    tap((where->left + where->right) / 2, (where->top + where->bottom) / 2);
    return {};
}

void step_runner::advance(int64_t ms) {
    // In the car a command goes out a moment after the tap that asked for it, and its request counts its time from
    // there: one that went out after the clock moved on would count from the moved clock, and its time run out in
    // the steps would not have run out in the program.
    const bool settled = wait_until(
        [] {
            const controller_::controller* c = controller_::controller::instance();
            return c == nullptr || c->commands_settled();
        },
        default_step_limit);
    if (!settled) {
        log(logger::warning, L"step mode: a command set off before the clock moved has not gone out within " +
                                 utf8_to_wide(seconds_text(default_step_limit)) + L"; the clock moves on");
    }
    // Moves the clock in pieces of at most one second: 2500 ms becomes 1000, 1000 and 500, each
    // followed by a GPS refresh and a dispatch. A zero or negative value moves nothing.
    while (ms > 0) {
        const int64_t part = std::min(ms, virtual_step_ms);
        platform::headless::advance(static_cast<std::uint32_t>(part));
        parts_.gps->refresh_once();
        dispatch();
        ms -= part;
    }
}

std::string step_runner::drive(const step& s) {
    // s.number is the count of driven seconds. Each second asks for a fix, reads it, waits until
    // the receiver shows it, then advances one virtual second.
    for (int64_t second = 0; second < s.number; ++second) {
        if (!write_all(parts_.route_out, "fix\n")) {
            return "standard output closed";
        }
        std::string line;
        switch (read_route_line(line, s.limit)) {
        case input::closed:
            return "standard input closed";
        case input::timed_out:
            return "no position on standard input within " + seconds_text(s.limit);
        case input::line:
            break;
        }
        const auto sent = route_fix_of(line);
        if (!sent) {
            return "unreadable line \"" + line + "\"";
        }
        // The position alone would take a car that stops for its last moving fix, still read at the same place:
        // the second after would go on at the old speed.
        const bool reached = wait_until(
            [&] {
                const gps::gps_fix reading = parts_.receiver->fix();
                return reading.valid && std::fabs(reading.latitude - sent->latitude) <= position_tolerance &&
                       std::fabs(reading.longitude - sent->longitude) <= position_tolerance &&
                       std::fabs(reading.speed - sent->kmh) <= speed_tolerance;
            },
            s.limit);
        if (!reached) {
            return "the receiver did not reach " + line + " within " + seconds_text(s.limit);
        }
        advance(virtual_step_ms);
    }
    return {};
}

step_runner::input step_runner::read_route_line(std::string& line, milliseconds limit) {
    const auto deadline = steady_clock::now() + limit;
    for (;;) {
        // Lines already buffered come out first, so input that arrived before the peer closed is
        // still returned.
        if (const std::size_t end = route_buffer_.find('\n'); end != std::string::npos) {
            line = route_buffer_.substr(0, end);
            route_buffer_.erase(0, end + 1);
            // Strips a trailing carriage return so CRLF input parses like LF input.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return input::line;
        }
        // Only the first 200 bytes are returned, and the rest of the buffer is dropped. The caller
        // then rejects that line as unreadable.
        if (route_buffer_.size() > max_route_line) {
            // A line that never ends is unreadable, not a reason to keep reading.
            line = route_buffer_.substr(0, max_route_line);
            route_buffer_.clear();
            return input::line;
        }
        if (route_closed_) {
            return input::closed;
        }
        if (steady_clock::now() >= deadline) {
            return input::timed_out;
        }
        pollfd ready{parts_.route_in, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(check_pause.count()));
        if (polled > 0) {
            char bytes[256];
            const ssize_t n = ::read(parts_.route_in, bytes, sizeof bytes);
            if (n > 0) {
                route_buffer_.append(bytes, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                route_closed_ = true;
            }
        } else if (polled < 0 && errno != EINTR) {
            route_closed_ = true;
        }
        // Dispatching while waiting for input keeps the window and its timers running.
        dispatch();
    }
}

} // namespace zel::app
