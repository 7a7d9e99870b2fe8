// The step mode's drive step against a receiver whose reading the test sets: a second of the route is driven only
// once the receiver reads the fix that the route's side answered, its speed as well as its position (a car that
// stops stands where its last moving fix was). Either end of the runner tells the log lines held back first.
#include "app/step_runner.h"

#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "foundation/log_limiter.h"
#include "gps/gps_manager.h"
#include "gps/manual_fix_source.h"
#include "platform/headless.h"
#include "platform/process_control.h"
#include "tests/support/log_capture.h"

namespace zel::app {
namespace {

using std::chrono::milliseconds;

// Notes the exit codes in place of ending the test's process, and the log as it was at each end when given one.
class exit_recorder : public process_control {
public:
    explicit exit_recorder(const test::log_capture* log = nullptr) : log_(log) {}
    void end_this_process(int exit_code) override {
        codes.push_back(exit_code);
        if (log_) {
            logs.push_back(log_->text());
        }
    }
    std::vector<int> codes;
    std::vector<std::string> logs;

private:
    const test::log_capture* log_;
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

constexpr int steps_ran_out = 4;
constexpr int step_failed = 3;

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
         steps_ran_out, ""},
        {"the car moving at the last point", 55.7574526, 37.6325229, 89.989, true, "55.75745260 37.63252290 89.989\n",
         steps_ran_out, ""},
        {"a receiver without speed at the last point", 55.7574526, 37.6325229, 0.0, false,
         "55.75745260 37.63252290 0.000\n", steps_ran_out, ""},
        {"the last moving fix, where the car then stands", 55.7574526, 37.6325229, 89.989, true,
         "55.75745260 37.63252290 0.000\n", step_failed, "the receiver did not reach"},
        {"the point before, standing", 55.7574526, 37.6321234, 0.0, true, "55.75745260 37.63252290 0.000\n",
         step_failed, "the receiver did not reach"},
        {"a receiver without speed at the point before", 55.7574526, 37.6321234, 0.0, false,
         "55.75745260 37.63252290 0.000\n", step_failed, "the receiver did not reach"},
        {"an answer without the speed", 55.7574526, 37.6325229, 0.0, true, "55.75745260 37.63252290\n", step_failed,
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

TEST(step_runner, either_end_tells_the_lines_held_back_before_the_process_ends) {
    step never_shown;
    never_shown.what = step::kind::wait_panel;
    never_shown.line = 1;
    never_shown.source = "wait panel 5";
    never_shown.number = 5;
    never_shown.limit = milliseconds(0);
    struct end_case {
        const char* what;
        std::vector<step> steps;
        int exit_code;
    };
    const end_case cases[] = {
        {"the steps ran out", {}, steps_ran_out},
        {"a step failed", {never_shown}, step_failed},
    };
    platform::headless::start();
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::log_capture log;
        log_limiter held(60000, L"meter", L"times, not logged,");
        held.happened();
        held.happened();
        exit_recorder ends(&log);
        process_control::install(&ends);
        step_runner::parts parts;
        parts.route_in = -1;
        step_runner(c.steps, parts).run();
        process_control::install(nullptr);
        EXPECT_EQ(ends.codes, std::vector<int>{c.exit_code});
        ASSERT_EQ(ends.logs.size(), 1u);
        EXPECT_NE(ends.logs[0].find("meter: the program ends; 2 times, not logged, since the last line\n"),
                  std::string::npos)
            << ends.logs[0];
    }
}

} // namespace
} // namespace zel::app
