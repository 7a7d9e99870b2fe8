// The step mode's drive step against a receiver whose reading the test sets: a second of the route is driven only
// once the receiver reads the fix that the route's side answered, its speed as well as its position (a car that
// stops stands where its last moving fix was).
#include "app/step_runner.h"

#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "gps/gps_manager.h"
#include "gps/manual_fix_source.h"
#include "platform/headless.h"
#include "platform/process_control.h"
#include "tests/support/log_capture.h"

namespace zel::app {
namespace {

using std::chrono::milliseconds;

// Notes the exit codes in place of ending the test's process.
class exit_recorder : public process_control {
public:
    void end_this_process(int exit_code) override {
        codes.push_back(exit_code);
    }
    std::vector<int> codes;
};

// The route's side of a drive: the lines it answers, read by the runner; the runner's "fix" lines go unread.
class route_pipes {
public:
    explicit route_pipes(const std::string& answers) {
        EXPECT_EQ(::pipe(to_runner_), 0);
        EXPECT_EQ(::pipe(from_runner_), 0);
        EXPECT_EQ(::write(to_runner_[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
    }
    ~route_pipes() {
        for (int fd : {to_runner_[0], to_runner_[1], from_runner_[0], from_runner_[1]}) {
            ::close(fd);
        }
    }
    route_pipes(const route_pipes&) = delete;
    route_pipes& operator=(const route_pipes&) = delete;

    int runner_in() const {
        return to_runner_[0];
    }
    int runner_out() const {
        return from_runner_[1];
    }

private:
    int to_runner_[2] = {-1, -1};
    int from_runner_[2] = {-1, -1};
};

constexpr int drove_and_ran_out = 4;
constexpr int drive_failed = 3;

TEST(step_runner, a_drive_second_passes_once_the_receiver_reads_the_fix_answered) {
    struct drive_case {
        const char* what;
        double latitude, longitude, kmh; // the receiver's reading
        bool speed_reported;             // false: a receiver that reports no speed (kmh is then 0)
        const char* answer;              // the route's side's answer to "fix"
        int exit_code;
        const char* reason; // the failed step's reason holds it
    };
    // Where the road journey's drive ends: the last moving fix (90 km/h) and the car standing there.
    // A receiver that reports no speed answers 0 for every fix.
    const drive_case cases[] = {
        {"the car standing at the last point", 55.7574526, 37.6325229, 0.0, true, "55.75745260 37.63252290 0.000\n",
         drove_and_ran_out, ""},
        {"the car moving at the last point", 55.7574526, 37.6325229, 89.989, true, "55.75745260 37.63252290 89.989\n",
         drove_and_ran_out, ""},
        {"a receiver without speed at the last point", 55.7574526, 37.6325229, 0.0, false,
         "55.75745260 37.63252290 0.000\n", drove_and_ran_out, ""},
        {"the last moving fix, where the car then stands", 55.7574526, 37.6325229, 89.989, true,
         "55.75745260 37.63252290 0.000\n", drive_failed, "the receiver did not reach"},
        {"the point before, standing", 55.7574526, 37.6321234, 0.0, true, "55.75745260 37.63252290 0.000\n",
         drive_failed, "the receiver did not reach"},
        {"a receiver without speed at the point before", 55.7574526, 37.6321234, 0.0, false,
         "55.75745260 37.63252290 0.000\n", drive_failed, "the receiver did not reach"},
        {"an answer without the speed", 55.7574526, 37.6325229, 0.0, true, "55.75745260 37.63252290\n", drive_failed,
         "unreadable line"},
    };
    platform::headless::start();
    for (const drive_case& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = std::make_unique<gps::manual_fix_source>();
        gps::gps_fix reading;
        reading.valid = 1;
        reading.latitude = c.latitude;
        reading.longitude = c.longitude;
        reading.speed = c.kmh;
        reading.speed_reported = c.speed_reported;
        source->set(reading);
        gps::manual_fix_source* receiver = source.get();
        gps::gps_manager service(std::move(source), {milliseconds(1000), false});
        route_pipes route(c.answer);

        step drive;
        drive.what = step::kind::drive;
        drive.line = 1;
        drive.source = "drive 1";
        drive.number = 1;
        // The reading never changes: a second not driven fails at the limit, whatever the machine's speed.
        drive.limit = milliseconds(200);
        step_runner::parts parts;
        parts.gps = &service;
        parts.receiver = receiver;
        parts.route_in = route.runner_in();
        parts.route_out = route.runner_out();

        exit_recorder ends;
        process_control::install(&ends);
        test::log_capture log;
        step_runner({drive}, parts).run();
        process_control::install(nullptr);
        EXPECT_EQ(ends.codes, std::vector<int>{c.exit_code});
        EXPECT_NE(log.text().find(c.reason), std::string::npos) << log.text();
    }
}

} // namespace
} // namespace zel::app
