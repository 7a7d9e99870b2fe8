// The request book's pairing of results with requests of one command: the link answers its commands in the order
// they went, so while a request whose time ran out waits for its late answer, a result of its command is that
// request's, and a request of the same command sent again since waits for its own.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/command/received/cmd_result.h"
#include "api/command_names.h"
#include "form/shell/request_book.h"

namespace zel::form {
namespace {

zel_api::update_mask result_of(const std::wstring& command, bool ok) {
    auto result = std::make_shared<zel_api::command::cmd_result>();
    result->cmd_name = command;
    result->ok = ok;
    zel_api::update_mask mask;
    mask.set(zel_api::key::cmd_result);
    mask.set_payload(result);
    return mask;
}

// "На месте" tapped again once its request ran out (any command a screen sends goes the same way).
TEST(request_book, AResultAnswersTheRequestThatRanOutAndTheOneSentAgainWaitsForItsOwn) {
    const std::wstring command = L"driver-arrive";
    const panel_entry screen{21, nullptr, 5};
    const std::deque<panel_entry> stack = {screen, panel_entry{2, nullptr, 1}};
    const request_book::screen shown{stack, screen.serial, screen.id, [](const auto&, const auto&) { return true; }};
    request_book book;
    book.add(command, {}, &screen, 0, 0);
    book.command_sent(command, 0);
    ASSERT_EQ(book.end_unanswered(30'000, stack).levels, 1) << "the first request's time ran out";
    // The driver taps the same button again: the request goes again.
    book.driver_input({5, 1}, {5, 1}, false);
    book.add(command, {}, &screen, 0, 31'000);
    book.command_sent(command, 31'000);
    const std::vector<std::uint64_t> second = book.waiting_for(command);
    ASSERT_EQ(second.size(), 1u);

    // The first request's result, late: it ends the first alone, and the shown panel does not take it as the
    // second's.
    const request_book::judgement first = book.answer(result_of(command, false), shown);
    ASSERT_EQ(first.over.size(), 1u);
    EXPECT_NE(first.over[0], second[0]);
    EXPECT_TRUE(first.foreign) << "taken by the shown panel as the answer to its request sent again";
    EXPECT_EQ(book.release(first.over), 0);
    EXPECT_TRUE(book.requesting(command)) << "the request sent again still waits";

    // Its own result ends it.
    const request_book::judgement own = book.answer(result_of(command, true), shown);
    EXPECT_EQ(own.over, second);
    EXPECT_FALSE(own.foreign);
    EXPECT_EQ(book.release(own.over), 1);
    EXPECT_FALSE(book.requesting(command));
}

} // namespace
} // namespace zel::form
