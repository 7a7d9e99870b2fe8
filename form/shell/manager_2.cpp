// Sections: construction and start | stack | screen facts and repaints | load thread | switching and painting |
// commands | requests | messages and preliminary orders | input | lock | timers | calls of other threads.
#include "form/shell/manager_2.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "api/command/received/cmd_result.h"
#include "api/command_names.h"
#include "controller/controller.h"
#include "form/account/panel_logo.h"
#include "form/drawing/graphics.h"
#include "form/drawing/skin_images.h"
#include "form/shell/message_preorder_workflow.h"
#include "form/shell/panel_base.h"
#include "foundation/clock.h"
#include "foundation/logger.h"
#include "foundation/sound_player.h"
#include "platform/gdi.h"

namespace zel::form {

using controller_::controller;

// --- construction and start

manager_2::manager_2(HWND window) : manager_2(window, default_table()) {}

manager_2::manager_2(HWND window, panel_table table)
    : window_(window), width_(GetSystemMetrics(SM_CXSCREEN)), height_(GetSystemMetrics(SM_CYSCREEN)),
      sound_([](int id) { sound_player::play(id); }), ui_thread_(std::this_thread::get_id()) {
    workflow_ = std::make_unique<message_preorder_workflow>(*this);
    const bool landscape = height_ <= width_;
    status_owned_ = table.status(*this);
    status_ = status_owned_.get();
    for (const panel_row& row : table.rows) {
        const panel_factory& make = landscape && row.landscape ? row.landscape : row.portrait;
        panels_.emplace_back(row.id, make(*this));
        if (row.id == master_id) {
            master_ = panels_.back().second.get();
        }
    }
    lock_owned_ = table.lock(*this);
    lock_panel_ = lock_owned_.get();
    if (!master_ && !panels_.empty()) {
        master_ = panels_.front().second.get();
    }
    if (!master_ || !status_ || !lock_panel_) {
        throw std::invalid_argument("manager_2: the panel table lacks the strip, the overlay or a screen");
    }
    dpi_ = query_dpi();
    window_dc_ = GetDC(window_);
    back_buffer_ = std::make_unique<Graphics>(width_, height_, window_dc_);
}

manager_2::~manager_2() {
    await_load();
    // The logo's update thread posts to this manager: the logo stops it while everything here still stands.
    logo_.reset();
    if (window_dc_) {
        ReleaseDC(window_, window_dc_);
    }
}

void manager_2::start() {
    assert_ui_thread();
    const rect screen{0, 0, width_, height_};
    logo_ = std::make_unique<panel_logo>(*this, zel_api::program_version());
    logo_->set_rects(screen, screen);
    current_ = logo_.get();
    stack_.push_back(new_entry(logo_id, nullptr));
    shown_entry_ = stack_.back().serial;
    load_thread_ = std::thread([this] { f_load(); });
}

void manager_2::await_load() {
    if (load_thread_.joinable()) {
        load_thread_.join();
    }
}

panel_base* manager_2::panel_for(int id) const {
    if (id == logo_id && logo_) {
        return logo_.get();
    }
    for (const auto& [panel_id, panel] : panels_) {
        if (panel_id == id) {
            return panel.get();
        }
    }
    return master_;
}

void manager_2::assert_ui_thread() const {
    assert(std::this_thread::get_id() == ui_thread_ && "the panel manager's stack, timers and lock are UI-thread only");
}

// --- stack

void manager_2::post_change() {
    ++switches_posted_;
    PostMessageW(window_, CHANGE_PANEL, 0, 0);
}

panel_entry manager_2::new_entry(int id, std::shared_ptr<const panel_param> param) {
    return panel_entry{id, std::move(param), ++last_serial_};
}

bool manager_2::same_entries(const std::deque<panel_entry>& a, const std::deque<panel_entry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const panel_entry& x, const panel_entry& y) { return x.serial == y.serial; });
}

void manager_2::push_panel(int id, std::shared_ptr<const panel_param> param) {
    assert_ui_thread();
    stack_.push_front(new_entry(id, std::move(param)));
    post_change();
}

void manager_2::replace_panel(int id, std::shared_ptr<const panel_param> param) {
    assert_ui_thread();
    if (stack_.empty()) {
        stack_.push_front(new_entry(id, std::move(param)));
    } else {
        stack_.front() = new_entry(id, std::move(param));
    }
    post_change();
}

const panel_entry& manager_2::top_panel() const {
    assert_ui_thread();
    static const panel_entry none{};
    return stack_.empty() ? none : stack_.front();
}

int manager_2::has_panel(int id) const {
    assert_ui_thread();
    for (const panel_entry& e : stack_) {
        if (e.id == id) {
            return 1;
        }
    }
    return 0;
}

void manager_2::pop_panel() {
    assert_ui_thread();
    if (stack_.size() > 1) {
        stack_.pop_front();
        post_change();
    }
}

void manager_2::pop_to_first() {
    pop_to_first_quiet();
    post_change();
}

void manager_2::pop_to_first_quiet() {
    assert_ui_thread();
    while (stack_.size() > 1) {
        stack_.pop_front();
    }
}

void manager_2::reset_to_panel(int id, std::shared_ptr<const panel_param> param) {
    pop_to_first_quiet();
    if (stack_.empty()) {
        stack_.push_front(new_entry(id, std::move(param)));
    } else {
        stack_.front() = new_entry(id, std::move(param));
    }
    post_change();
}

int manager_2::raise_panel(int id, std::shared_ptr<const panel_param> param, const std::vector<int>& drop) {
    assert_ui_thread();
    const auto found = std::find_if(stack_.begin(), stack_.end(), [id](const panel_entry& e) { return e.id == id; });
    if (found == stack_.end()) {
        return 0;
    }
    std::deque<panel_entry> above(stack_.begin(), found);
    stack_.erase(stack_.begin(), std::next(found));
    // Pushed back from the lowest up, so the kept ones stay in their order.
    for (auto e = above.rbegin(); e != above.rend(); ++e) {
        if (std::find(drop.begin(), drop.end(), e->id) == drop.end()) {
            stack_.push_front(std::move(*e));
        }
    }
    stack_.push_front(new_entry(id, std::move(param)));
    post_change();
    return 1;
}

bool manager_2::switch_pending() const {
    assert_ui_thread();
    return switches_posted_ > 0;
}

void manager_2::back() {
    assert_ui_thread();
    if (stack_.size() > 1 && current_ && current_->on_back() == 0) {
        workflow_->on_driver_close(stack_.front());
        stack_.pop_front();
        post_change();
    }
}

// --- screen facts and repaints

float manager_2::get_scale() const {
    if (width_ == 800 && height_ == 480) {
        return 1.0f;
    }
    return static_cast<float>(dpi_) * 0.0052083335f;
}

int manager_2::query_dpi() const {
    HDC dc = GetDC(window_);
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window_, dc);
    if (width_ == 800 && height_ == 480) {
        return 192;
    }
    return dpi;
}

skin_images* manager_2::get_skin_images() const {
    return skin_.load(std::memory_order_acquire);
}

void manager_2::repaint() {
    InvalidateRect(window_, nullptr, FALSE);
    PostMessageW(window_, WM_PAINT, 0, 0);
}

void manager_2::post_paint() {
    PostMessageW(window_, WM_PAINT, 0, 0);
}

void manager_2::invalidate_rect(const rect& r) {
    const RECT area = r.to_RECT();
    InvalidateRect(window_, &area, FALSE);
}

// --- load thread

void manager_2::f_load() {
    try {
        skin_owned_ = std::make_unique<skin_images>(width_, height_, dpi_);
        skin_.store(skin_owned_.get(), std::memory_order_release);
        layout_panels();
        laid_out_.store(true, std::memory_order_release);
        if (controller* c = controller::instance()) {
            c->login_reg(false);
        }
    } catch (...) {
        MessageBoxW(nullptr, L"Error in manager_2::f_load", L"manager_2::f_load", MB_OK);
    }
}

void manager_2::layout_panels() {
    const rect screen{0, 0, width_, height_};
    const double bar = 54.0 * get_scale();
    status_->set_rects(rect{0, 0, width_, static_cast<int>(bar)}, screen);
    const rect work{0, static_cast<int>(bar), width_, static_cast<int>(height_ - bar)};
    for (const auto& row : panels_) {
        row.second->set_rects(work, screen);
    }
    lock_panel_->set_rects(screen, screen);
}

// --- switching and painting

void manager_2::switch_panel() {
    assert_ui_thread();
    if (switches_posted_ > 0) {
        --switches_posted_;
    }
    laid_out_.load(std::memory_order_acquire);
    if (stack_.empty()) {
        return;
    }
    const panel_entry top = stack_.front();
    if (current_) {
        current_->hide();
        current_->clear_controls();
    }
    current_ = panel_for(top.id);
    // The previous parameter is released only now that its panel is hidden.
    shown_param_ = top.param;
    shown_entry_ = top.serial;
    requests_.switched(stack_);
    const std::deque<panel_entry> before_show = stack_;
    current_->show(shown_param_.get());
    status_->show(nullptr);
    hand_kept_answer(before_show);
    put_back_late_answer();
    workflow_->on_switch();
    repaint();
}

void manager_2::paint(HDC dc, const rect& update) {
    if (update.w == 0 || update.h == 0 || !current_) {
        return;
    }
    try {
        Graphics& g = *back_buffer_;
        // A control that meets the update is drawn whole: outside the update its semi-transparent pictures were
        // blended again over their last paint, darkening the back buffer that the next screens are drawn on.
        Graphics::saved_state keep(g);
        g.clip_to(update);
        if (current_->panel_id() != logo_id) {
            current_->paint_layer1(g, update);
            status_->paint_layer1(g, update);
            current_->paint_layer2(g, update);
            status_->paint_layer2(g, update);
        } else {
            current_->paint_layer1(g, update);
        }
        if (lock_count_ > 0) {
            lock_panel_->paint_layer1(g, update);
            lock_panel_->paint_layer2(g, update);
        }
        g.blit_to_dc(dc, rect{0, 0, width_, height_});
    } catch (...) {
        // Dropped as designed: the next paint draws the screen again.
    }
}

// --- commands

void manager_2::post_command(const zel_api::update_mask& mask) {
    std::lock_guard<std::recursive_mutex> hold(queue_lock_);
    queue_.push_back(mask);
    PostMessageW(window_, NEW_DATA, 0, 0);
    if (mask.result_of(zel_api::key::login)) {
        repaint();
    }
}

void manager_2::command_pump() {
    std::lock_guard<std::recursive_mutex> hold(queue_lock_);
    if (queue_.empty()) {
        return;
    }
    // Off the queue before any panel sees it: a panel that throws would otherwise leave it at the front, to be
    // handled again by every later NEW_DATA while nothing behind it gets through.
    const zel_api::update_mask mask = std::move(queue_.front());
    queue_.pop_front();
    const bool repeated = requests_.repeated(mask);
    const std::uint64_t shown = shown_entry_;
    const request_book::judgement judged = requests_.answer(
        mask,
        {stack_, shown_entry_, current_->panel_id(),
         [this](const std::wstring& answer, const std::wstring& subject) { return subject_shown(answer, subject); }});
    const bool stale = judged.stale;
    current_->on_command(repeated || stale || judged.foreign ? without_result(mask) : mask);
    status_->on_command(mask);
    workflow_->on_command(mask);
    // After the panels, so that a wait a panel begins on the answer takes over the GUI without a flash. A request
    // whose answer will not come no longer blocks the screen.
    release_requests(judged.over);
    put_back_late_answer();
    if (stale && !switch_pending() && !stack_.empty() && stack_.front().serial == shown) {
        // The panel kept what it showed when it sent the request; shown afresh, it shows what is current.
        post_change();
    }
    if (mask.test(zel_api::key::disconnect_local)) {
        unlock();
    }
}

// --- requests

void manager_2::request(std::wstring_view answer, const std::function<void()>& send, const request_terms& terms) {
    assert_ui_thread();
    const controller* c = controller::instance();
    const auto entry =
        std::find_if(stack_.begin(), stack_.end(), [this](const panel_entry& e) { return e.serial == shown_entry_; });
    // An entry that left the stack still names the request; it cannot be put back.
    const panel_entry gone{0, nullptr, shown_entry_};
    const panel_entry* sender = terms.own ? nullptr : entry != stack_.end() ? &*entry : &gone;
    requests_.add(answer, terms, sender, c ? c->logout_count() : 0, clock::steady_ms());
    raise_lock();
    update_request_timer();
    if (send) {
        send();
    }
}

void manager_2::end_request(std::wstring_view answer) {
    assert_ui_thread();
    release_requests(requests_.waiting_for(answer));
}

bool manager_2::requesting(std::wstring_view answer) const {
    return requests_.requesting(answer);
}

void manager_2::command_sent(const std::wstring& name, std::int64_t steady_ms) {
    post_to_ui([this, name, steady_ms] { requests_.command_sent(name, steady_ms); });
}

// Whether the shown panel still shows what a request of its was sent for; a log line when it does not.
bool manager_2::subject_shown(const std::wstring& answer, const std::wstring& subject) const {
    if (subject.empty() || current_->shows(subject)) {
        return true;
    }
    log(logger::warning, L"manager_2: the answer to \"" + answer + L"\" for " + subject +
                             L" comes when the screen no longer shows it; its result is dropped");
    return false;
}

zel_api::update_mask manager_2::without_result(const zel_api::update_mask& mask) {
    zel_api::update_mask rest = mask;
    rest.clear(zel_api::key::cmd_result);
    rest.set_payload(nullptr);
    return rest;
}

// The levels go; a request is over unless its answer is kept for its entry.
void manager_2::release_requests(const std::vector<std::uint64_t>& ids) {
    const int levels = requests_.release(ids);
    for (int i = 0; i < levels; ++i) {
        lower_lock();
    }
    update_request_timer();
    if (levels > 0 && lock_count_ == 0) {
        repaint();
    }
}

// The timer runs while a request holds its level or an ended one waits for its late answer.
void manager_2::update_request_timer() {
    const bool needed = requests_.timed();
    if (needed != request_timer_on_) {
        request_timer_on_ = needed;
        if (needed) {
            SetTimer(window_, static_cast<UINT_PTR>(request_timer), 1000, nullptr);
        } else {
            KillTimer(window_, static_cast<UINT_PTR>(request_timer));
        }
    }
}

// The requests whose time ran out end as the lost link ends them, the sender's part too (on_time_out; the
// manager's own message confirmation is free to show the message again).
void manager_2::end_unanswered() {
    request_book::time_out ended = requests_.end_unanswered(clock::steady_ms(), stack_);
    for (int i = 0; i < ended.levels; ++i) {
        lower_lock();
    }
    for (const std::wstring& answer : ended.own) {
        workflow_->on_unanswered(answer);
    }
    update_request_timer();
    if (ended.levels > 0 && lock_count_ == 0) {
        repaint();
    }
    for (const auto& end : ended.ends) {
        end();
    }
}

// The screens the manager and the strip raise over any other (a message, an offer and its notices): a late
// answer's entry is put back under none of them.
bool manager_2::covers(int id) {
    return id == dialog_id || (id >= panel_ids::order_offer && id <= panel_ids::offer_rejection);
}

// A late grant whose entry has gone: the entry is put back on top, as it was, once nothing covers the screen, and
// its panel takes the answer at that show.
void manager_2::put_back_late_answer() {
    if (switches_posted_ > 0 || stack_.empty() || covers(stack_.front().id)) {
        return;
    }
    // The same entry, serial and all: a panel that tells its own entry from a later one knows it again.
    if (std::optional<panel_entry> entry = requests_.put_back()) {
        stack_.push_front(std::move(*entry));
        post_change();
    }
}

// Right after a show: the answer the shown entry kept while covered, through the panel's own on_command, as it
// would have come uncovered. A show that covered its entry, or one with a switch on its way before it, leaves it
// for the entry's next show. A show that left its entry on the records that came meanwhile (the taken order gone
// from its list) gets it with the stack as it was before that show: the answer leads where it leads uncovered,
// and where it moves nothing the show's leaving stands.
void manager_2::hand_kept_answer(const std::deque<panel_entry>& before_show) {
    const bool left = !stacked(stack_, shown_entry_);
    if (!left && switches_posted_ > 0) {
        return;
    }
    const std::optional<request_book::handed> handed = requests_.take_kept(shown_entry_);
    if (!handed) {
        return;
    }
    const std::shared_ptr<const zel_api::update_mask>& kept = handed->mask;
    const bool put_back = handed->put_back;
    // The entry put back for a late answer goes again when the answer leads nowhere.
    const auto take_back = [this, put_back, left] {
        if (put_back && !left && switches_posted_ == 0) {
            pop_panel();
        }
    };
    const controller* c = controller::instance();
    if ((c && c->logout_count() != handed->logouts) || !subject_shown(handed->answer, handed->subject)) {
        take_back();
        return;
    }
    if (const auto& result = kept->payload()) {
        requests_.shown_answer(result->cmd_name);
    }
    if (!left) {
        const std::deque<panel_entry> before_answer = stack_;
        const int levels = lock_count_;
        current_->on_command(*kept);
        if (same_entries(stack_, before_answer) && lock_count_ == levels) {
            take_back();
        }
        return;
    }
    std::deque<panel_entry> after_show = std::exchange(stack_, before_show);
    current_->on_command(*kept);
    if (same_entries(stack_, before_show)) {
        stack_ = std::move(after_show);
    }
}

// --- messages and preliminary orders

void manager_2::show_next_message() {
    workflow_->show_next_message();
}

void manager_2::check_preorders() {
    workflow_->check_preorders();
}

int manager_2::preorder_timer() const {
    return workflow_->preorder_timer();
}

// --- input

void manager_2::on_pen_down(int x, int y) {
    if (!current_ || current_->panel_id() == logo_id || lock_count_ != 0) {
        return;
    }
    status_->on_pen_down(x, y);
    if (status_->hit_test(x, y) == 0) {
        current_->on_pen_down(x, y);
    }
    post_paint();
}

void manager_2::on_pen_up(int x, int y) {
    if (!current_ || current_->panel_id() == logo_id || lock_count_ != 0) {
        return;
    }
    driver_input([this, x, y] {
        status_->on_pen_up(x, y);
        if (status_->hit_test(x, y) == 0) {
            current_->on_pen_up(x, y);
        }
    });
    post_paint();
}

void manager_2::on_key_down(UINT key) {
    if (!current_ || current_->panel_id() == logo_id || lock_count_ != 0) {
        return;
    }
    driver_input([this, key] {
        if (key == VK_DOWN) {
            current_->on_key_down_arrow();
        }
    });
}

void manager_2::on_key_up(UINT key) {
    if (!current_ || current_->panel_id() == logo_id || lock_count_ != 0) {
        return;
    }
    driver_input([this, key] {
        if (key == VK_UP) {
            current_->on_key_up_arrow();
        } else if (key == VK_RETURN) {
            if (stack_.size() > 1) {
                workflow_->on_driver_close(stack_.front());
            }
            pop_panel();
        }
    });
}

// The stack's serials, top first, without the screens raised over the others.
std::vector<std::uint64_t> manager_2::standing() const {
    std::vector<std::uint64_t> serials;
    for (const panel_entry& e : stack_) {
        if (!covers(e.id)) {
            serials.push_back(e.serial);
        }
    }
    return serials;
}

// Every entry's serial, top first.
std::vector<std::uint64_t> manager_2::serials() const {
    std::vector<std::uint64_t> all;
    for (const panel_entry& e : stack_) {
        all.push_back(e.serial);
    }
    return all;
}

// A tap or a key: the requests that ended unanswered learn whether the driver went back or moved on. An input
// that changed neither the stack nor a value, nor sent a request or began a wait, did nothing and counts for
// nothing: a tap on a text, on a blank place, on a tab already checked or on a disabled control, an arrow key or a
// scroll that only moves the view, and the half of a key that acts on its other half (the back key's down).
void manager_2::driver_input(const std::function<void()>& handle) {
    const bool on_cover = covers(current_->panel_id());
    const std::vector<std::uint64_t> before = standing();
    const std::vector<std::uint64_t> stack_before = serials();
    const std::uint64_t changes = changes_;
    handle();
    if (serials() == stack_before && changes_ == changes) {
        return;
    }
    requests_.driver_input(before, standing(), on_cover);
}

// --- lock

void manager_2::lock() {
    assert_ui_thread();
    ++plain_levels_;
    raise_lock();
}

void manager_2::unlock() {
    assert_ui_thread();
    // The owners' and the requests' levels are theirs to release.
    if (plain_levels_ > 0) {
        --plain_levels_;
        lower_lock();
    }
    if (lock_count_ == 0) {
        repaint();
    }
}

void manager_2::hold_lock(const void* owner) {
    assert_ui_thread();
    if (lock_owners_.insert(owner).second) {
        raise_lock();
    }
}

void manager_2::release_lock(const void* owner) {
    assert_ui_thread();
    if (lock_owners_.erase(owner) == 0) {
        return;
    }
    lower_lock();
    if (lock_count_ == 0) {
        repaint();
    }
}

void manager_2::raise_lock() {
    // A level raised in an input's handling (a request, a wait, a lock) is something the input did.
    ++changes_;
    if (lock_count_ == 0) {
        repaint();
        lock_panel_->show(nullptr);
    }
    ++lock_count_;
}

void manager_2::lower_lock() {
    if (lock_count_ == 1) {
        lock_panel_->hide();
        lock_panel_->clear_controls();
    }
    --lock_count_;
}

// --- timers

int manager_2::set_timer(unsigned seconds, std::function<void()> callback) {
    assert_ui_thread();
    const int id = timers_.empty() ? 1 : timers_.rbegin()->first + 1;
    timers_[id] = std::move(callback);
    SetTimer(window_, static_cast<UINT_PTR>(id), seconds * 1000, nullptr);
    return id;
}

void manager_2::kill_timer(int id) {
    assert_ui_thread();
    auto it = timers_.find(id);
    if (it != timers_.end()) {
        KillTimer(window_, static_cast<UINT_PTR>(id));
        timers_.erase(it);
    }
}

void manager_2::on_timer(int id) {
    assert_ui_thread();
    if (id == request_timer) {
        end_unanswered();
        return;
    }
    auto it = timers_.find(id);
    if (it != timers_.end() && it->second) {
        // A copy: the callback may kill its own timer.
        const std::function<void()> callback = it->second;
        callback();
    }
}

// --- calls of other threads

void manager_2::post_to_ui(std::function<void()> call) {
    {
        std::lock_guard<std::mutex> hold(calls_lock_);
        calls_.push_back(std::move(call));
    }
    PostMessageW(window_, UI_CALL, 0, 0);
}

void manager_2::run_ui_call() {
    std::function<void()> call;
    {
        std::lock_guard<std::mutex> hold(calls_lock_);
        if (calls_.empty()) {
            return;
        }
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    if (call) {
        call();
    }
}

std::shared_ptr<Image> form_image(const manager_2* form, int id) {
    return skin_images::image_of(form ? form->get_skin_images() : nullptr, id);
}

} // namespace zel::form
