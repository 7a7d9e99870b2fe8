// The log limiter's lines at the program's end: close_all tells each count held back once, nothing that a line or
// the ride's end told already, and nothing of a limiter that is gone.
#include "foundation/log_limiter.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zel {
namespace {

using test::count_of;

// A time worth a line at now_ms, logged when the limiter lets it.
void time_at(log_limiter& limiter, uint32_t now_ms) {
    limiter.happened();
    if (limiter.may_log(now_ms)) {
        log(logger::warning, L"meter: a time" + limiter.logged(now_ms, L"times"));
    }
}

TEST(log_limiter, the_program_end_tells_each_count_held_back_once) {
    struct end_case {
        const char* what;
        std::function<void(log_limiter&)> before; // what happens before the program ends
        const char* end_line;                     // the line the end adds, or null
    };
    const end_case cases[] = {
        {"a time logged, none held back", [](log_limiter& l) { time_at(l, 0); }, nullptr},
        {"two held back",
         [](log_limiter& l) {
             time_at(l, 0);
             time_at(l, 1000);
             time_at(l, 2000);
         },
         "meter: the program ends; 2 times, not logged, since the last line"},
        {"held back, none logged yet", [](log_limiter& l) { l.happened(); },
         "meter: the program ends; 1 times, not logged, since the last line"},
        {"held back, told by the next line",
         [](log_limiter& l) {
             time_at(l, 0);
             time_at(l, 1000);
             time_at(l, 61000);
         },
         nullptr},
        {"held back, told as the ride ended",
         [](log_limiter& l) {
             time_at(l, 0);
             time_at(l, 1000);
             l.close(L"the ride ends");
         },
         nullptr},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        test::log_capture log;
        log_limiter limiter(60000, L"meter", L"times, not logged,");
        c.before(limiter);
        ASSERT_EQ(count_of(log.text(), "the program ends"), 0u) << log.text();
        const bool may_log = limiter.may_log(3000);

        log_limiter::close_all();
        const std::string ended = log.text();
        EXPECT_EQ(count_of(ended, "the program ends"), c.end_line ? 1u : 0u) << ended;
        if (c.end_line) {
            EXPECT_EQ(count_of(ended, std::string("[WARNING] : ") + c.end_line + "\n"), 1u) << ended;
        }
        // The limit stays as it was: a time that comes as the program ends is not logged as a first.
        EXPECT_EQ(limiter.may_log(3000), may_log);
        // Told once: a second end (or a ride's end after it) tells nothing more.
        log_limiter::close_all();
        limiter.close(L"the ride ends");
        EXPECT_EQ(log.text(), ended);
    }
}

TEST(log_limiter, the_program_end_closes_every_limiter_alive_and_none_gone) {
    test::log_capture log;
    log_limiter meter(60000, L"meter", L"times, not logged,");
    log_limiter receiver(60000, L"receiver", L"changes, not logged,");
    {
        // Gone with a count held back: the end must not reach it (AddressSanitizer tells a use after free).
        log_limiter gone(60000, L"gone", L"times, not logged,");
        gone.happened();
    }
    meter.happened();
    receiver.happened();
    receiver.happened();
    log_limiter::close_all();
    const std::string text = log.text();
    EXPECT_EQ(count_of(text, "meter: the program ends; 1 times, not logged, since the last line\n"), 1u) << text;
    EXPECT_EQ(count_of(text, "receiver: the program ends; 2 changes, not logged, since the last line\n"), 1u) << text;
    EXPECT_EQ(count_of(text, "gone:"), 0u) << text;
}

} // namespace
} // namespace zel
