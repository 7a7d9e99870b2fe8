// A panel's short wait, after a granted request, for the records that may follow its result (a few seconds on a
// manager timer); its end moves the driver on. A panel pushed over the waiting one (a message, an order offer)
// only defers that end: the timer runs on while the panel is covered, an end that falls due meanwhile is kept,
// and both are taken up when the panel's own stack entry is shown again. Left for good (its entry gone from the
// stack), the wait ends without its end. It may hold one level of the GUI lock while its panel is shown, a level
// of its own that no unlock for another result releases; it lets go of it while the panel is covered, so the
// cover can be answered, and takes it again when uncovered.
//
// It owns its timer's id and its lock level, and knows the panel's stack entry again by the entry's serial. UI
// thread only: the panel calls on_show and on_hide from its own show and hide.
//
//   state    event                                          next     effect
//   idle     start, its entry on top                        running  timer; lock (when locking)
//   idle     start, another entry over it                   covered  timer
//   running  time over (the panel shown), or finish         idle     timer killed; unlock; the end
//   running  hidden, its entry still on the stack           covered  unlock
//   covered  time over, its entry still on the stack        due      timer killed
//   covered  shown again (its entry on top)                 running  lock; the timer goes on with the rest
//   due      shown again (its entry on top)                 idle     the end
//   any      stop, or its entry gone (at a hide, a time     idle     timer killed; unlock when held
//            over or a show of another entry of the panel)
#pragma once

#include <cstdint>
#include <functional>

namespace zel::form {

class manager_2;

class settle_wait {
public:
    settle_wait(manager_2& form, int panel_id, bool locking);
    settle_wait(const settle_wait&) = delete;
    settle_wait& operator=(const settle_wait&) = delete;

    // Starts the wait on the shown panel (a running one is stopped first); on_end runs once the time is over
    // with the panel shown.
    void start(unsigned seconds, std::function<void()> on_end);
    // Ends the wait without its end.
    void stop();
    // Ends the wait now with its end (the records it waited for came).
    void finish();
    // From start to the end or stop, covered or not.
    bool pending() const {
        return state_ != state::idle;
    }

    // What a show found: no wait; the wait going on over this show (its end still to come); or its end run
    // here, as it fell due while the panel was covered (the driver is moving on: the panel need not be filled).
    enum class resumed { none, waiting, ended };
    // From the panel's show.
    resumed on_show();
    // From the panel's hide.
    void on_hide();

private:
    enum class state { idle, running, covered, due };

    void time_over();
    void clear();
    void hold_lock();
    void release_lock();
    bool entry_stacked() const;
    bool entry_on_top() const;

    manager_2& form_;
    const int panel_id_;
    const bool locking_;
    state state_ = state::idle;
    int timer_ = -1;
    bool locked_ = false;
    std::function<void()> on_end_;
    // The serial of the panel's entry that waits.
    std::uint64_t entry_ = 0;
};

} // namespace zel::form
