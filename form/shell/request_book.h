// The life of the requests the screens send, from the send to their end: their states, their time, their subject,
// and the answers kept for their entries (an entry covered when its answer came, or gone when a late one came).
// The panel manager asks it; it owns no level of the GUI lock and no entry of the stack: it tells the manager
// which levels go, which answer to hand to the shown panel, and which entry to put back for a late answer.
//
// Threads and locks: the UI thread only (the manager's calls); no lock.
//
// A request is named by its answer (the command whose "cmd-result" answers it, or the event that ends it). Only
// that answer, the link's loss ("disconnect_local"), the screen's own end or the request's time (request_terms::
// seconds, steady clock) running out ends it; the answers of other requests never do. One answer ends every
// request waiting for it, a second copy none. Its time counts from the moment its command goes out on the
// dispatch link (command_sent): the link takes one command at a time, and one slow answer ahead must not end it;
// while it waits for its turn, each command the link sends gives it its time again from there. The link answers
// its commands in the order they went, and a result names only its command: while a request whose time ran out
// waits for its late answer, a result of its command answers the oldest request of that command that went out,
// and that one alone (a close sent again after its time waits for its own result, not the first close's).
//
// The answer of a screen's request goes to the current panel as every mask does. When it comes while the entry
// that sent the request is covered (a message, an offer, a notice), it is kept for that entry and handed to the
// entry's panel right after its next show, once, whatever that show did with the records that came meanwhile. It
// is dropped when the entry leaves the stack otherwise, or at that show when the driver has logged out since the
// request.
//
// A request sent for a subject (an order's "s-id": request_terms::subject) is answered for that subject only: an
// answer, kept or not, that reaches the entry's panel when the panel no longer shows that subject reaches it
// without the result, with a log line.
//
// A request whose time ran out has ended everywhere (its level, and through request_terms::on_time_out what its sender
// keeps of it), but its answer may still come on the live link: until it does, the link is lost or late_answer_seconds
// go by, the request waits as ran out, and its answer after its time (a late answer) is judged as one in time, for its
// subject, by its entry's panel, but only while the driver still stands where the request's end left him: the manager
// reports every tap and key that did something (driver_input: the stack changed, a value the driver sets changed, a
// request sent or a wait begun; a key acts on its down or on its up, never both) with the stack before and after it,
// and one step back from there is all he may have done (a tap on a message or an offer that opens nothing counts for
// nothing). Its entry gone by that step, a grant puts the entry back on top once no message or offer is shown, and the
// answer is handed to it there; the put-back entry goes again when the answer moves nothing. An entry gone before the
// end (a question that sent the request as it closed) is not put back: the shown panel judges the answer, as it would
// have in time. The driver moved on, or the entry gone and the answer for another panel, the shown panel gets the
// answer without its result: its records stand as any packet's, nothing moves. A late answer kept, for its covered
// entry or for the put-back, goes at the link's loss and late_answer_seconds after the request's time.
//
// Which request an answer ends (answers): the request its result or its event names (while one of its command
// ran out unanswered, the oldest of that command that went out, alone), and at a lost link every one. Which panel
// takes it (taker): the shown panel, the covered entry's (kept), the entry put back, or none.
//
//   state          event                                   next
//   pending        its command goes out                    pending, its time counted from the send
//   pending        another command goes out first          pending, its time counted from that send at the least
//   pending        its answer, its entry shown or gone     over: level released (the result dropped when the
//                                                          shown panel no longer shows its subject)
//   pending        its answer, its entry covered           covered
//   covered        the panels have had the answer          kept: level released
//   pending        "disconnect_local" or end_request       over: level released
//   pending        its time out                            ran_out: level released, a log line, on_time_out (a
//                                                          manager's own request is over)
//   pending        a result of its command, an earlier     pending: the result is the earlier request's
//                  request of it ran out and unanswered
//   ran_out        a tap or key, one step back             gone_back
//   ran_out,       any other tap or key                    moved_on
//    gone_back
//   moved_on       its answer                              over: the shown panel gets it without its result
//   ran_out,       its answer, its entry shown             over: as pending's
//    gone_back     its answer, its entry covered           kept_late
//                  its answer, its entry gone: a grant     to_put_back (a panel of the entry's id shown, the
//                  (refused: over, with a log line)        entry raised afresh, or an entry gone before the end:
//                                                          over, as pending's)
//   ran_out,       "disconnect_local", late_answer_seconds over
//    gone_back,
//    moved_on
//   to_put_back    a show with no message or offer on top  put_back: the entry put back on top
//   kept_late,     a tap or key, "disconnect_local",       over
//    to_put_back,  late_answer_seconds after its time
//    put_back
//   kept,          its entry shown again (no switch on     over: handed to the panel unless logged out since or
//    kept_late,    its way, or the show left the entry)    its subject is no longer shown; a put-back entry goes
//    put_back                                              again when the answer moved nothing
//   kept, ...      its entry gone from the stack           over
// (A tap or a key that did nothing, and one on a message or an offer that leaves the rest of the stack as it
// was, is no event here.)
// A second copy of an answer the shown panel had already, with none of its requests waiting for it, reaches that
// panel without the result (the strip and the manager's dialogs have the whole mask): it does not act twice.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/update_mask.h"
#include "form/shell/panel_param.h"

namespace zel::form {

// How a request goes out beside its answer.
struct request_terms {
    // What it is sent for, where it has a subject (an order's "s-id"); empty: none.
    std::wstring subject{};
    // The manager's dialogs and the status strip: they hear every mask themselves, so no entry waits for it.
    bool own = false;
    // How long it may go without its answer or the link's loss, from the moment its command goes out: an answer
    // on the dispatch link comes within 30 s; a request with a longer time of its own (registration, the
    // login-server exchange) gives that.
    int seconds = 30;
    // What the sender keeps of the request beside the lock (a close in hand, an accept on its way) ends here when
    // the request's time runs out, as the link's loss ends it (its "disconnect_local" reaches the sender as a
    // mask). Called once, on the UI thread; the request's answer may still come, and is judged as one in time.
    std::function<void()> on_time_out{};
};

class request_book {
public:
    // How long after its time an ended request's answer is still taken as its own.
    static constexpr int late_answer_seconds = 300;

    // The screen as the manager shows it when an answer comes.
    struct screen {
        const std::deque<panel_entry>& stack;
        // The serial of the entry whose panel is shown, and that panel's id.
        std::uint64_t shown_entry = 0;
        int shown_panel = 0;
        // Whether the shown panel still shows the subject a request of its was sent for (with a log line when not).
        std::function<bool(const std::wstring& answer, const std::wstring& subject)> shows;
    };
    // What one mask does to the requests.
    struct judgement {
        // The requests it ends (their levels go once the panels have had the mask).
        std::vector<std::uint64_t> over;
        // The result answers a request of the shown panel for a subject that panel no longer shows.
        bool stale = false;
        // The result is a late answer to a request of an entry that has gone, not the shown panel's.
        bool foreign = false;
    };
    // What the requests whose time ran out leave to do.
    struct time_out {
        // The levels that go.
        int levels = 0;
        // The answers of the manager's own requests that ended unanswered.
        std::vector<std::wstring> own;
        // The senders' ends (request_terms::on_time_out), to run after the levels went.
        std::vector<std::function<void()>> ends;
    };
    // A kept answer handed to its entry's panel.
    struct handed {
        std::shared_ptr<const zel_api::update_mask> mask;
        // The controller's count of logouts when the request went out.
        std::uint64_t logouts = 0;
        std::wstring answer;
        std::wstring subject;
        // Its entry was put back on top for the answer.
        bool put_back = false;
    };

    // A new request, pending; `entry` is the shown entry whose panel sends it, null for the manager's own.
    void add(std::wstring_view answer, const request_terms& terms, const panel_entry* entry, std::uint64_t logouts,
             std::int64_t now_ms);
    // The requests that hold a level for the answer (the screen's own end).
    std::vector<std::uint64_t> waiting_for(std::wstring_view answer) const;
    bool requesting(std::wstring_view answer) const;
    // The link sends one command at a time: the request that waits for this command counts its time from now,
    // and those still waiting for their turn have at least their time from now as well.
    void command_sent(const std::wstring& name, std::int64_t steady_ms);
    // The requests this mask ends: those its result or its event answers, and at a lost link every one, ended ones
    // too. An answer whose entry is covered is kept for the entry.
    judgement answer(const zel_api::update_mask& mask, const screen& shown);
    // A second copy of an answer the shown entry's panel has had already, with no request of its own waiting for it.
    bool repeated(const zel_api::update_mask& mask) const;
    // The requests end, unless their answers are kept for their entries; the number of levels that go.
    int release(const std::vector<std::uint64_t>& ids);
    // The requests whose time ran out with neither their answer nor the link's loss end as the lost link ends
    // them and wait as ended for an answer that may still come (`stack` as it stands then); ended ones whose late
    // answer did not come, and late answers kept that were not handed, go.
    time_out end_unanswered(std::int64_t now_ms, const std::deque<panel_entry>& stack);
    // Whether a request holds its level or an ended one waits for its late answer (the manager's timer runs).
    bool timed() const;
    // A switch shows the entry `shown`: the answers kept for entries no longer stacked go, and the shown panel has
    // had none of its answers yet.
    void switched(const std::deque<panel_entry>& stack);
    // The entry a late answer waits for, to be put back on top (the same entry, serial and all); from here its
    // answer is kept for it.
    std::optional<panel_entry> put_back();
    // The answer kept for the shown entry, taken out of the book.
    std::optional<handed> take_kept(std::uint64_t shown_entry);
    // The shown panel has had the answer with its result.
    void shown_answer(const std::wstring& name);
    // The driver tapped or typed and the input did something; the stacks (covers left out) before and after the
    // input was handled, and whether the input went to a message or an offer.
    void driver_input(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& after, bool on_cover);

private:
    // The states of the table above.
    enum class state { pending, covered, kept, ran_out, gone_back, moved_on, kept_late, to_put_back, put_back };
    // Which panel takes an answer that ends a request of a panel's.
    enum class taker {
        // The shown panel, with the result (its own request, or the panel shown once the entry has gone).
        shown,
        // The shown panel as any mask: an event, or no result that the request's entry still waits for.
        mask,
        // None: the driver moved on since the request's time, or a late refusal whose screen was left.
        moved_on,
        refused,
        // The request's covered entry, at its next show.
        covered_entry,
        // The request's entry, put back on top for its late grant.
        entry_put_back
    };
    struct request {
        std::uint64_t id = 0;
        // The entry whose panel sent it; 0 for the manager's own.
        std::uint64_t entry = 0;
        std::wstring answer;
        state now = state::pending;
        // The answer, come while the entry was covered or gone: only its result or its event.
        std::shared_ptr<const zel_api::update_mask> kept;
        std::uint64_t logouts = 0;
        std::wstring subject;
        // Pending: when it ends unanswered; ran out: when its late answer is no longer taken (the steady clock's
        // milliseconds).
        std::int64_t deadline = 0;
        int seconds = 30;
        // Its command went out on the link (the link answers in turn only what went out).
        bool sent = false;
        std::function<void()> on_time_out;
        // The entry's screen and parameter, to put the entry back for a late answer; none once the entry had left
        // the stack when the request's time ran out (it is not put back).
        std::optional<panel_entry> restore;
    };

    // The request holds a level of the GUI lock.
    static bool holds_level(state s);
    // Its time ran out: its answer, if it comes, is a late one.
    static bool after_time(state s);
    // Waits for its answer: pending, or ran out and its late answer not come.
    static bool awaits_answer(state s);
    // Holds a late answer kept for its entry, or waits to put its entry back.
    static bool holds_late_answer(state s);
    // Holds its level for this answer.
    static bool waits_for(const request& r, std::wstring_view answer);
    // Whether the mask ends the request: its result (`alone` names the one request it answers when not 0), its
    // event, or the lost link.
    static bool answers(const request& r, const zel_api::update_mask& mask, bool lost, std::uint64_t alone);
    // The panel that takes the answer (a result or an event) of a panel's request.
    static taker taker_of(const request& r, const zel_api::command::cmd_result* result, const screen& shown);
    // The one request a result answers when an earlier request of its command ran out; 0: every one waiting.
    std::uint64_t answered_in_turn(const zel_api::update_mask& mask) const;

    std::vector<request> requests_;
    std::uint64_t last_id_ = 0;
    // The answers the shown entry's panel has had for its requests since it was shown.
    std::vector<std::wstring> answers_shown_;
};

} // namespace zel::form
