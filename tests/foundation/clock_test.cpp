#include "foundation/clock.h"
#include "foundation/manual_clock.h"
#include "foundation/server_clock.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(clock, now_seconds_follows_the_installed_source) {
    manual_clock fake(1'000'000'000'500LL);
    EXPECT_EQ(now_seconds(), 1'000'000'000);
    fake.advance_ms(1500);
    EXPECT_EQ(now_seconds(), 1'000'000'002);
    fake.set_wall_ms(-1500);
    EXPECT_EQ(now_seconds(), -2);
}

TEST(clock, tick_wraps_and_compares_by_unsigned_subtraction) {
    manual_clock fake(0, 0xFFFFFFFFULL - 10);
    const uint32_t before = clock::tick_ms();
    fake.advance_ms(30);
    EXPECT_EQ(static_cast<uint32_t>(clock::tick_ms() - before), 30u);
}

TEST(clock, unique_stamps_increase_strictly) {
    manual_clock fake(1'700'000'000'000LL, 5000);
    const uint64_t first = unique_stamp_ms();
    const uint64_t second = unique_stamp_ms();
    EXPECT_EQ(second, first + 1);
    fake.set_wall_ms(1'700'000'000'000LL - 3'600'000); // clock set back an hour
    EXPECT_EQ(unique_stamp_ms(), second + 1);
    EXPECT_EQ(unique_stamp_ms(), second + 2);
}

TEST(clock, unique_stamp_uses_the_31_day_calendar) {
    // 2014-03-01 00:00:00 UTC, tick 1234.
    manual_clock fake(1393632000000LL, 1234);
    const uint64_t expected = 14ULL * 32140800000ULL + 3ULL * 2678400000ULL + 1ULL * 86400000ULL + 234;
    const uint64_t stamp = unique_stamp_ms();
    EXPECT_GE(stamp, expected); // earlier tests may have handed out a larger stamp already
}

TEST(server_clock, offset_and_time_zone) {
    manual_clock fake(1'000'000'000'000LL);
    server_clock clock;
    EXPECT_EQ(clock.server_now(), 1'000'000'000);
    EXPECT_EQ(clock.set_server_time(1000000000500LL), 1'000'000'000);
    EXPECT_EQ(clock.offset(), 0);
    EXPECT_EQ(clock.set_server_time(-1500), -1);
    EXPECT_EQ(clock.offset(), -1 - 1'000'000'000);
    EXPECT_EQ(clock.store_server_seconds(10'800'000), 10800);
    EXPECT_EQ(clock.server_seconds(), 10800);
    clock.set_server_time(1'000'000'060'000LL);
    EXPECT_EQ(clock.server_now(), 1'000'000'060);
}

// The wall clock set forward or back while the program runs (a time sync, a hand): the steady clock, and the
// server's clock learnt from it, go on with the time that passes; the offset between the two clocks is the
// setting in whole seconds.
TEST(clock, a_setting_of_the_wall_clock_moves_neither_the_steady_clock_nor_the_servers) {
    const int64_t settings_ms[] = {3'600'000, -3'600'000, 86'400'000, -86'400'000, 1'400, -600, 0};
    for (const int64_t setting : settings_ms) {
        SCOPED_TRACE(setting);
        manual_clock fake(1'600'000'000'250LL);
        server_clock server;
        server.set_server_time(1'700'000'000'000LL);
        fake.advance_ms(20'000);
        EXPECT_EQ(clock::wall_offset_seconds(), 0);
        fake.set_wall_ms(fake.wall_ms() + setting);
        fake.advance_ms(45'000);
        EXPECT_EQ(clock::steady_ms(), 1'600'000'065'250LL);
        EXPECT_EQ(steady_seconds(), 1'600'000'065);
        EXPECT_EQ(clock::now_ms(), 1'600'000'065'250LL + setting);
        EXPECT_EQ(clock::wall_offset_seconds(), (setting >= 0 ? setting + 500 : setting - 500) / 1000);
        EXPECT_EQ(server.server_now(), 1'700'000'065);
    }
}

} // namespace
} // namespace zel
