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
    return after.size() + 1 == before.size() && std::equal(after.begin(), after.end(), before.begin() + 1);
}

} // namespace

void request_book::add(std::wstring_view answer, const request_terms& terms, const panel_entry* entry,
                       std::uint64_t logouts, std::int64_t now_ms) {
    request r;
    r.id = ++last_id_;
    r.answer = std::wstring(answer);
    r.logouts = logouts;
    r.subject = terms.subject;
    r.seconds = terms.seconds;
    r.deadline = now_ms + std::int64_t{terms.seconds} * 1000;
    r.on_time_out = terms.on_time_out;
    if (entry) {
        r.entry = entry->serial;
        r.panel = entry->id;
        r.param = entry->param;
    }
    requests_.push_back(std::move(r));
}

std::vector<std::uint64_t> request_book::waiting_for(std::wstring_view answer) const {
    std::vector<std::uint64_t> ids;
    for (const request& r : requests_) {
        if (r.locked && r.answer == answer) {
            ids.push_back(r.id);
        }
    }
    return ids;
}

bool request_book::requesting(std::wstring_view answer) const {
    return std::any_of(requests_.begin(), requests_.end(),
                       [answer](const request& r) { return r.locked && r.answer == answer; });
}

void request_book::command_sent(const std::wstring& name, std::int64_t steady_ms) {
    bool own = false;
    for (request& r : requests_) {
        if (!r.locked || r.sent) {
            continue;
        }
        const std::int64_t from_send = steady_ms + std::int64_t{r.seconds} * 1000;
        if (!own && r.answer == name) {
            own = true;
            r.sent = true;
            r.deadline = from_send;
        } else {
            r.deadline = std::max(r.deadline, from_send);
        }
    }
}

request_book::judgement request_book::answer(const zel_api::update_mask& mask, const screen& shown) {
    const bool lost = mask.test(zel_api::key::disconnect_local);
    judgement out;
    if (lost) {
        std::erase_if(requests_, [](const request& r) { return r.ran_out && late_kept(r); });
    }
    const std::uint64_t answers_alone = lost ? 0 : answered_in_turn(mask);
    bool shown_takes = false;
    for (request& r : requests_) {
        if (r.state != phase::pending && r.state != phase::ended) {
            continue;
        }
        const auto* result = mask.result_of(r.answer);
        if (result && answers_alone != 0 && r.id != answers_alone) {
            continue;
        }
        const bool event = mask.test(r.answer);
        if (!result && !event && !lost) {
            continue;
        }
        out.over.push_back(r.id);
        if (r.entry == 0 || (!result && !event)) {
            continue;
        }
        const bool late = r.state == phase::ended;
        if (late && r.moved_on) {
            // Else it would take the driver back to where he has left: a screen shown again, its sound again.
            log(logger::warning, L"request_book: the late answer to \"" + r.answer +
                                     L"\" comes after the driver moved on; its records stand, nothing moves");
            out.foreign = out.foreign || result;
            continue;
        }
        const bool gone = !stacked(shown.stack, r.entry);
        // Judged by the panel that takes it: the entry's own, or the panel shown once that entry has gone (an
        // offer raised afresh by the next offer); a late answer whose entry has gone, only by a panel of its id,
        // unless it had gone before the request's end.
        if (result &&
            (r.entry == shown.shown_entry || (gone && (!late || r.gone_at_end || shown.shown_panel == r.panel)))) {
            shown_takes = true;
            if (!shown.shows(r.answer, r.subject)) {
                out.stale = true;
            } else if (r.entry == shown.shown_entry) {
                answers_shown_.push_back(r.answer);
            }
            continue;
        }
        if (r.entry == shown.shown_entry || (gone && !late)) {
            continue;
        }
        if (gone && !result) {
            continue;
        }
        if (gone && !result->ok) {
            log(logger::warning, L"request_book: the late answer to \"" + r.answer +
                                     L"\" refuses it after its screen was left; nothing moves");
            continue;
        }
        auto kept = std::make_shared<zel_api::update_mask>();
        if (result) {
            kept->set(zel_api::key::cmd_result);
            kept->set_payload(mask.payload());
        } else {
            kept->set(r.answer);
        }
        r.kept = std::move(kept);
        r.state = gone ? phase::late : phase::kept;
        out.foreign = out.foreign || gone;
    }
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
        if (r.answer != result->cmd_name || !r.sent || (r.state != phase::pending && r.state != phase::ended)) {
            continue;
        }
        oldest = oldest == 0 ? r.id : oldest;
        ran_out = ran_out || r.state == phase::ended;
    }
    return ran_out ? oldest : 0;
}

// The panel would act on it twice (leave twice, say, before the first switch is shown).
bool request_book::repeated(const zel_api::update_mask& mask) const {
    const auto& result = mask.payload();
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
        if (r->locked) {
            r->locked = false;
            ++levels;
        }
        if (r->state == phase::pending || r->state == phase::ended) {
            requests_.erase(r);
        }
    }
    return levels;
}

request_book::time_out request_book::end_unanswered(std::int64_t now_ms, const std::deque<panel_entry>& stack) {
    time_out out;
    for (auto r = requests_.begin(); r != requests_.end();) {
        if ((r->state == phase::ended || (r->ran_out && late_kept(*r))) && now_ms >= r->deadline) {
            r = requests_.erase(r);
            continue;
        }
        if (!r->locked || now_ms < r->deadline) {
            ++r;
            continue;
        }
        log(logger::warning,
            L"request_book: no answer to \"" + r->answer + L"\" in its time; the request ends unanswered");
        r->locked = false;
        ++out.levels;
        if (r->on_time_out) {
            out.ends.push_back(std::move(r->on_time_out));
        }
        if (r->entry == 0) {
            out.own.push_back(r->answer);
            r = requests_.erase(r);
            continue;
        }
        r->state = phase::ended;
        r->ran_out = true;
        r->gone_at_end = !stacked(stack, r->entry);
        r->deadline = now_ms + std::int64_t{late_answer_seconds} * 1000;
        ++r;
    }
    return out;
}

bool request_book::timed() const {
    return std::any_of(requests_.begin(), requests_.end(), [](const request& r) {
        return r.locked || r.state == phase::ended || (r.ran_out && late_kept(r));
    });
}

void request_book::switched(const std::deque<panel_entry>& stack) {
    std::erase_if(requests_, [&stack](const request& r) { return r.state == phase::kept && !stacked(stack, r.entry); });
    answers_shown_.clear();
}

std::optional<panel_entry> request_book::put_back() {
    const auto r =
        std::find_if(requests_.begin(), requests_.end(), [](const request& s) { return s.state == phase::late; });
    if (r == requests_.end()) {
        return std::nullopt;
    }
    r->state = phase::kept;
    r->put_back = true;
    return panel_entry{r->panel, r->param, r->entry};
}

std::optional<request_book::handed> request_book::take_kept(std::uint64_t shown_entry) {
    const auto r = std::find_if(requests_.begin(), requests_.end(), [shown_entry](const request& s) {
        return s.state == phase::kept && s.entry == shown_entry;
    });
    if (r == requests_.end()) {
        return std::nullopt;
    }
    handed out{std::move(r->kept), r->logouts, r->answer, r->subject, r->put_back};
    requests_.erase(r);
    return out;
}

void request_book::shown_answer(const std::wstring& name) {
    answers_shown_.push_back(name);
}

bool request_book::late_kept(const request& r) {
    return r.state == phase::kept || r.state == phase::late;
}

void request_book::driver_input(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& after,
                                bool on_cover) {
    if (on_cover && before == after) {
        return;
    }
    for (request& r : requests_) {
        if (!r.ran_out || r.moved_on) {
            continue;
        }
        if (r.state == phase::ended && !r.went_back && went_back(before, after)) {
            r.went_back = true;
        } else {
            r.moved_on = true;
        }
    }
    // A late answer kept for its entry is not handed once the driver has moved on.
    std::erase_if(requests_, [](const request& r) { return r.moved_on && late_kept(r); });
}

} // namespace zel::form
