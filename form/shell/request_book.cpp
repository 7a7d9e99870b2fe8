/*
 * Keeps a record of each request a panel sends, from the send through its deadline to a late
 * answer, and moves each one through its states as commands, timeouts, panel switches and the
 * driver's input arrive. add opens a record, and command_sent restarts its deadline at the moment
 * it goes out. answer sorts each result to the panel that takes it, or keeps it for a covered
 * entry; release frees the lock levels and end_unanswered ends the requests whose time has run
 * out. A kept answer waits until its entry is shown again (take_kept), or until the entry is put
 * back first (put_back). switched and driver_input drop or age the records that the driver has
 * left behind.
 */
#include "form/shell/request_book.h"

#include <algorithm>
#include <utility>

#include "api/command/received/cmd_result.h"
#include "api/command_names.h"
#include "foundation/logger.h"

namespace zel::form {

namespace {

// One step back: the top entry gone, nothing else changed.
bool went_back(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& after) {
    // The lists hold serials with the top entry first: before {9,5,1} and after {5,1} is one step
    // back, while {7,5,1} after it is not.
    return after.size() + 1 == before.size() && std::equal(after.begin(), after.end(), before.begin() + 1);
}

} // namespace

bool request_book::holds_level(state s) {
    // Only these two states count toward the levels that release and end_unanswered report.
    return s == state::pending || s == state::covered;
}

bool request_book::after_time(state s) {
    return s == state::ran_out || s == state::gone_back || s == state::moved_on || holds_late_answer(s);
}

bool request_book::awaits_answer(state s) {
    return s == state::pending || s == state::ran_out || s == state::gone_back || s == state::moved_on;
}

bool request_book::holds_late_answer(state s) {
    return s == state::kept_late || s == state::to_put_back || s == state::put_back;
}

bool request_book::waits_for(const request& r, std::wstring_view answer) {
    return holds_level(r.now) && r.answer == answer;
}

void request_book::add(std::wstring_view answer, const request_terms& terms, const panel_entry* entry,
                       std::uint64_t logouts, std::int64_t now_ms) {
    request r;
    // Ids rise in the order requests are made, so answered_in_turn can take the first match in the
    // list as the oldest.
    r.id = ++last_id_;
    r.answer = std::wstring(answer);
    r.logouts = logouts;
    r.subject = terms.subject;
    r.seconds = terms.seconds;
    // The first deadline runs from the request being made; command_sent moves it once the command
    // actually goes out.
    r.deadline = now_ms + std::int64_t{terms.seconds} * 1000;
    r.on_time_out = terms.on_time_out;
    if (entry) {
        r.entry = entry->serial;
        // A copy of the entry is kept so that put_back can raise it again after it has left the
        // stack.
        r.restore = *entry;
    }
    requests_.push_back(std::move(r));
}

std::vector<std::uint64_t> request_book::waiting_for(std::wstring_view answer) const {
    std::vector<std::uint64_t> ids;
    for (const request& r : requests_) {
        if (waits_for(r, answer)) {
            ids.push_back(r.id);
        }
    }
    return ids;
}

bool request_book::requesting(std::wstring_view answer) const {
    return std::any_of(requests_.begin(), requests_.end(), [answer](const request& r) { return waits_for(r, answer); });
}

void request_book::command_sent(const std::wstring& name, std::int64_t steady_ms) {
    bool own = false;
    for (request& r : requests_) {
        // Only pending requests not yet sent are touched, so a request is never re-timed after its
        // own send.
        if (r.now != state::pending || r.sent) {
            continue;
        }
        const std::int64_t from_send = steady_ms + std::int64_t{r.seconds} * 1000;
        // The first unsent request of this command takes the send as its own. With seconds 10 and
        // steady_ms 5000 its deadline becomes 15000, and other unsent requests are only pushed
        // later, never earlier.
        if (!own && r.answer == name) {
            own = true;
            r.sent = true;
            r.deadline = from_send;
        } else {
            r.deadline = std::max(r.deadline, from_send);
        }
    }
}

bool request_book::answers(const request& r, const zel_api::update_mask& mask, bool lost, std::uint64_t alone) {
    if (!awaits_answer(r.now)) {
        return false;
    }
    // When one request was picked in turn, a result answers that one alone, and the others of its
    // command keep waiting.
    if (mask.result_of(r.answer)) {
        return alone == 0 || r.id == alone;
    }
    // Without a result for this request, a lost link or the command's own key in the mask ends it.
    return lost || mask.test(r.answer);
}

request_book::taker request_book::taker_of(const request& r, const zel_api::command::cmd_result* result,
                                           const screen& shown) {
    const bool late = after_time(r.now);
    if (r.now == state::moved_on) {
        return taker::moved_on;
    }
    const bool gone = !stacked(shown.stack, r.entry);
    // Judged by the panel that takes it: the entry's own, or the panel shown once that entry has gone (an offer
    // raised afresh by the next offer); a late answer whose entry has gone, only by a panel of its id, unless it
    // had gone before the request's end.
    if (r.entry == shown.shown_entry) {
        return result ? taker::shown : taker::mask;
    }
    if (!gone) {
        return taker::covered_entry;
    }
    // An answer still on time, or an entry with nothing to restore, or a panel of the same id on
    // show, goes to the shown panel as usual.
    if (!late || !r.restore || shown.shown_panel == r.restore->id) {
        return result ? taker::shown : taker::mask;
    }
    if (!result) {
        return taker::mask;
    }
    // A late answer whose entry has gone raises that entry again only when granted; a refusal
    // moves nothing.
    return result->ok ? taker::entry_put_back : taker::refused;
}

request_book::judgement request_book::answer(const zel_api::update_mask& mask, const screen& shown) {
    const bool lost = mask.test(zel_api::key::disconnect_local);
    judgement out;
    if (lost) {
        // A lost link drops every late answer still waiting to be handed out.
        std::erase_if(requests_, [](const request& r) { return holds_late_answer(r.now); });
    }
    const std::uint64_t alone = lost ? 0 : answered_in_turn(mask);
    bool shown_takes = false;
    for (request& r : requests_) {
        if (!answers(r, mask, lost, alone)) {
            continue;
        }
        // Each ended request is reported in over, even one that nothing here goes on to take.
        out.over.push_back(r.id);
        const auto* result = mask.result_of(r.answer);
        // Entry-less requests, and those ended only by a lost link, have no panel to hand their
        // answer to.
        if (r.entry == 0 || (!result && !mask.test(r.answer))) {
            continue;
        }
        const taker t = taker_of(r, result, shown);
        switch (t) {
        case taker::moved_on:
            // Else it would take the driver back to where he has left: a screen shown again, its sound again.
            log(logger::warning, L"request_book: the late answer to \"" + r.answer +
                                     L"\" comes after the driver moved on; its records stand, nothing moves");
            out.foreign = out.foreign || result;
            break;
        case taker::shown:
            shown_takes = true;
            if (!shown.shows(r.answer, r.subject)) {
                out.stale = true;
            } else if (r.entry == shown.shown_entry) {
                // Remembered so that repeated can tell when the same panel would act on a second
                // result of this command.
                answers_shown_.push_back(r.answer);
            }
            break;
        case taker::mask:
            break;
        case taker::refused:
            log(logger::warning, L"request_book: the late answer to \"" + r.answer +
                                     L"\" refuses it after its screen was left; nothing moves");
            break;
        case taker::covered_entry:
        case taker::entry_put_back: {
            // The answer is copied into a mask of its own, so that the covered entry's panel gets
            // it intact at its next show.
            auto kept = std::make_shared<zel_api::update_mask>();
            if (result) {
                kept->set(zel_api::key::cmd_result);
                kept->set_payload(mask.payload());
            } else {
                kept->set(r.answer);
            }
            r.kept = std::move(kept);
            const bool put_back = t == taker::entry_put_back;
            // A covered entry's request keeps holding its level as covered until release turns it
            // into kept.
            r.now = put_back ? state::to_put_back : after_time(r.now) ? state::kept_late : state::covered;
            out.foreign = out.foreign || put_back;
            break;
        }
        }
    }
    // A foreign answer is reported only when the shown panel took none of this mask's answers.
    out.foreign = out.foreign && !shown_takes;
    return out;
}

// "cmd-result" names the command and nothing more, and the link answers its commands in the order they went:
// while a request whose time ran out still waits for its late answer, the next result of its command answers the
// oldest request of that command that went out, that one alone (a close sent again waits for its own result).
// 0 when the result answers every request waiting for it.
std::uint64_t request_book::answered_in_turn(const zel_api::update_mask& mask) const {
    const auto& result = mask.payload();
    if (!result || !mask.test(zel_api::key::cmd_result)) {
        return 0;
    }
    std::uint64_t oldest = 0;
    bool ran_out = false;
    for (const request& r : requests_) { // in the order they were made
        // Only requests that were sent and still await an answer compete for this result.
        if (r.answer != result->cmd_name || !r.sent || !awaits_answer(r.now)) {
            continue;
        }
        oldest = oldest == 0 ? r.id : oldest;
        ran_out = ran_out || r.now != state::pending;
    }
    // Example: "close" requests 4 (ran out) and 7 (pending); the result answers 4 alone, and 7
    // waits for the next one.
    return ran_out ? oldest : 0;
}

// The panel would act on it twice (leave twice, say, before the first switch is shown).
bool request_book::repeated(const zel_api::update_mask& mask) const {
    const auto& result = mask.payload();
    // A command still being requested is never counted as repeated.
    if (!result || !mask.test(zel_api::key::cmd_result) || requesting(result->cmd_name)) {
        return false;
    }
    return std::find(answers_shown_.begin(), answers_shown_.end(), result->cmd_name) != answers_shown_.end();
}

int request_book::release(const std::vector<std::uint64_t>& ids) {
    int levels = 0;
    for (const std::uint64_t id : ids) {
        const auto r = std::find_if(requests_.begin(), requests_.end(), [id](const request& s) { return s.id == id; });
        if (r == requests_.end()) {
            continue;
        }
        if (holds_level(r->now)) {
            ++levels;
        }
        // A covered request stops holding its level but keeps its answer for the entry's next
        // show.
        if (r->now == state::covered) {
            r->now = state::kept;
        } else if (awaits_answer(r->now)) {
            // Kept and late-kept records are left alone, since their answers still wait to be
            // handed out.
            requests_.erase(r);
        }
    }
    return levels;
}

request_book::time_out request_book::end_unanswered(std::int64_t now_ms, const std::deque<panel_entry>& stack) {
    time_out out;
    for (auto r = requests_.begin(); r != requests_.end();) {
        // A request past its time is dropped once its late-answer window has also closed.
        if (after_time(r->now) && now_ms >= r->deadline) {
            r = requests_.erase(r);
            continue;
        }
        if (!holds_level(r->now) || now_ms < r->deadline) {
            ++r;
            continue;
        }
        log(logger::warning,
            L"request_book: no answer to \"" + r->answer + L"\" in its time; the request ends unanswered");
        ++out.levels;
        if (r->on_time_out) {
            out.ends.push_back(std::move(r->on_time_out));
        }
        // Without an entry there is nothing to keep a late answer for, so the caller gets the
        // command name back in own.
        if (r->entry == 0) {
            out.own.push_back(r->answer);
            r = requests_.erase(r);
            continue;
        }
        r->now = state::ran_out;
        if (!stacked(stack, r->entry)) {
            // An entry already off the stack at timeout is never put back: taker_of then routes
            // its late answer as an ordinary one.
            r->restore.reset();
        }
        // The ran-out request keeps listening for late_answer_seconds before the check above drops
        // it.
        r->deadline = now_ms + std::int64_t{late_answer_seconds} * 1000;
        ++r;
    }
    return out;
}

bool request_book::timed() const {
    // True while any request still holds a level or waits out its late window, the two cases that
    // end_unanswered checks.
    return std::any_of(requests_.begin(), requests_.end(),
                       [](const request& r) { return holds_level(r.now) || after_time(r.now); });
}

void request_book::switched(const std::deque<panel_entry>& stack) {
    std::erase_if(requests_, [&stack](const request& r) {
        // Kept answers whose entry left the stack in this switch can never be handed out, so they
        // are dropped.
        return (r.now == state::kept || r.now == state::kept_late || r.now == state::put_back) &&
               !stacked(stack, r.entry);
    });
    answers_shown_.clear();
}

std::optional<panel_entry> request_book::put_back() {
    const auto r =
        std::find_if(requests_.begin(), requests_.end(), [](const request& s) { return s.now == state::to_put_back; });
    if (r == requests_.end()) {
        return std::nullopt;
    }
    r->now = state::put_back;
    // The state becomes put_back, so take_kept hands this answer over once the restored entry is
    // shown, marked as put back.
    return r->restore;
}

std::optional<request_book::handed> request_book::take_kept(std::uint64_t shown_entry) {
    const auto r = std::find_if(requests_.begin(), requests_.end(), [shown_entry](const request& s) {
        return (s.now == state::kept || s.now == state::kept_late || s.now == state::put_back) &&
               s.entry == shown_entry;
    });
    if (r == requests_.end()) {
        return std::nullopt;
    }
    // The record is erased as it is handed over, so each kept answer reaches its panel only once.
    handed out{std::move(r->kept), r->logouts, r->answer, r->subject, r->now == state::put_back};
    requests_.erase(r);
    return out;
}

void request_book::shown_answer(const std::wstring& name) {
    answers_shown_.push_back(name);
}

void request_book::driver_input(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& after,
                                bool on_cover) {
    // Input on a cover that changed no entry leaves every request as it was.
    if (on_cover && before == after) {
        return;
    }
    const bool back = went_back(before, after);
    // A late answer kept for its entry is not handed once the driver has moved on.
    std::erase_if(requests_, [](const request& r) { return holds_late_answer(r.now); });
    for (request& r : requests_) {
        if (r.now == state::ran_out) {
            // One step back becomes gone_back, and a second move of any kind becomes moved_on,
            // whose late answer taker_of turns aside.
            r.now = back ? state::gone_back : state::moved_on;
        } else if (r.now == state::gone_back) {
            r.now = state::moved_on;
        }
    }
}

} // namespace zel::form
