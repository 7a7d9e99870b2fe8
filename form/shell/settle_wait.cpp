#include "form/shell/settle_wait.h"

#include <algorithm>

#include "form/shell/manager_2.h"

namespace zel::form {

settle_wait::settle_wait(manager_2& form, int panel_id, bool locking)
    : form_(form), panel_id_(panel_id), locking_(locking) {}

void settle_wait::start(unsigned seconds, std::function<void()> on_end) {
    stop();
    // The topmost entry of the panel is the shown one, even when a push over it is not shown yet.
    const auto& stack = form_.stack();
    const auto entry =
        std::find_if(stack.begin(), stack.end(), [this](const panel_entry& e) { return e.id == panel_id_; });
    entry_ = entry != stack.end() ? entry->serial : 0;
    on_end_ = std::move(on_end);
    timer_ = form_.set_timer(seconds, [this] { time_over(); });
    if (!entry_on_top()) {
        // Begun under a cover (its grant came while a message lay over the panel): the cover stays answerable.
        state_ = state::covered;
        return;
    }
    state_ = state::running;
    hold_lock();
}

void settle_wait::stop() {
    release_lock();
    clear();
}

void settle_wait::finish() {
    if (!pending()) {
        return;
    }
    // The end may start another wait or stop this one: it runs on a wait already over.
    const std::function<void()> end = std::move(on_end_);
    stop();
    if (end) {
        end();
    }
}

settle_wait::resumed settle_wait::on_show() {
    if (!pending()) {
        return resumed::none;
    }
    if (!entry_on_top()) {
        // Another entry of the panel: the one that waited is gone.
        stop();
        return resumed::none;
    }
    if (state_ == state::due) {
        finish();
        return resumed::ended;
    }
    state_ = state::running;
    hold_lock();
    return resumed::waiting;
}

void settle_wait::on_hide() {
    if (!pending()) {
        return;
    }
    if (!entry_stacked()) {
        stop();
        return;
    }
    // Covered: the cover must be answerable, and its closing brings the panel back to the wait.
    state_ = state::covered;
    release_lock();
}

void settle_wait::time_over() {
    switch (state_) {
    case state::running:
        finish();
        break;
    case state::covered:
        if (entry_stacked()) {
            // Moving the driver on now would drop the cover; the end waits for the panel to be shown again.
            form_.kill_timer(timer_);
            timer_ = -1;
            state_ = state::due;
        } else {
            stop();
        }
        break;
    case state::due:
    case state::idle:
        break;
    }
}

void settle_wait::clear() {
    if (timer_ != -1) {
        form_.kill_timer(timer_);
        timer_ = -1;
    }
    state_ = state::idle;
    on_end_ = nullptr;
    entry_ = 0;
}

void settle_wait::hold_lock() {
    if (locking_ && !locked_) {
        form_.hold_lock(this);
        locked_ = true;
    }
}

void settle_wait::release_lock() {
    if (locked_) {
        locked_ = false;
        form_.release_lock(this);
    }
}

bool settle_wait::entry_stacked() const {
    return entry_ != 0 && stacked(form_.stack(), entry_);
}

bool settle_wait::entry_on_top() const {
    return entry_ != 0 && form_.top_panel().serial == entry_;
}

} // namespace zel::form
