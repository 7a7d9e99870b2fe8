/*
 * Runs the order screens' tests on a scene that puts a counting forwarder between the harness's
 * listener and the manager. Each mask the controller posts passes through the forwarder, which
 * counts it once it is queued and can hold it back. Steps such as server_step, open_logged_in and
 * advance_alive note a counter or the link's activity first. They then pump through wait until it
 * changes, and end with run. hold_results_of, held and release_held share the forwarder's hold
 * fields and held list under hold_lock. Other helpers read the texts and pixels the window drew.
 */
#include "tests/form/order/orders_scene.h"

#include <algorithm>

#include "form/account/menu_button.h"
#include "form/account/panel_master_panel_2.h"
#include "foundation/clock.h"
#include "foundation/text_utils.h"
#include "platform/headless.h"

namespace zel::form::test {

orders_scene::orders_scene() = default;

// Members are destroyed only after this body, so close runs while forwarder_ still exists.
orders_scene::~orders_scene() {
    close();
}

void orders_scene::counting_forwarder::post_command(const zel_api::update_mask& mask) {
    {
        std::lock_guard<std::mutex> hold(hold_lock);
        // Once a result is held and `behind` is set, every later mask queues behind it, so the
        // order is kept. For example, when holding "x" with behind, an unrelated mask A passes,
        // x's result B is held, and a later C is held because held is no longer empty.
        if (!hold_result_of.empty() && (mask.result_of(hold_result_of) || (hold_behind && !held.empty()))) {
            held.push_back(mask);
            return;
        }
    }
    // With no manager the mask is still counted and still sets login_result.
    if (manager) {
        manager->post_command(mask);
    }
    // The flag is set only after the mask has been posted, so waiting on it means the login's
    // result is already queued.
    if (mask.test(L"cmd-result") && mask.payload() && mask.payload()->cmd_name == L"login") {
        login_result = true;
    }
    // Counting after the manager call lets a rise in `forwarded` stand for a queued mask.
    ++forwarded;
}

void orders_scene::counting_forwarder::command_sent(const std::wstring& name, std::int64_t steady_ms) {
    if (manager) {
        manager->command_sent(name, steady_ms);
    }
}

void orders_scene::open_logged_out(const std::string& script, const std::map<std::string, std::string>& values,
                                   const platform::screen_size& screen) {
    screen_options options;
    options.screen = screen;
    options.dispatch_script = "tests/form/fixtures/" + script;
    options.values = values;
    options.keepalive_ms = keepalive_ms;
    open(options);
    // Wired after open and before reach_menu, so the masks that bring up the menu already pass
    // through the forwarder.
    forwarder_.manager = manager.get();
    listener.forward_to(&forwarder_);
    ASSERT_TRUE(reach_menu());
}

void orders_scene::open_logged_in(const std::string& script, const std::map<std::string, std::string>& values,
                                  const platform::screen_size& screen) {
    ASSERT_NO_FATAL_FAILURE(open_logged_out(script, values, screen));
    log_in();
    // The harness's listener notes a mask before it hands it on: wait until the login's result is queued.
    ASSERT_TRUE(wait([&] { return forwarder_.login_result.load(); }, "the login's result"));
    run();
}

void orders_scene::server_step(int n) {
    // Taken before the read, so the wait needs at least one new mask that comes after this step.
    const size_t before = forwarder_.forwarded.load();
    ctl().msg_read(n);
    ASSERT_TRUE(wait([&] { return forwarder_.forwarded.load() > before; }, "step " + std::to_string(n)));
    run();
}

::testing::AssertionResult orders_scene::advance_alive(std::chrono::milliseconds step) {
    advance(step);
    // Read after the clock has moved, so the wait passes only when a packet lands on the link at
    // the stepped time.
    const uint32_t now = zel::clock::tick_ms();
    return wait([&] { return ctl().dispatch_link().state().last_activity == now; }, "a keep-alive");
}

void orders_scene::hold_results_of(const std::wstring& command) {
    hold_results_of(command, false);
}

void orders_scene::hold_results_of(const std::wstring& command, bool behind) {
    std::lock_guard<std::mutex> hold(forwarder_.hold_lock);
    forwarder_.hold_result_of = command;
    forwarder_.hold_behind = behind;
}

size_t orders_scene::held() const {
    std::lock_guard<std::mutex> hold(forwarder_.hold_lock);
    return static_cast<size_t>(
        std::count_if(forwarder_.held.begin(), forwarder_.held.end(), [&](const zel_api::update_mask& mask) {
            return mask.result_of(forwarder_.hold_result_of) != nullptr;
        }));
}

void orders_scene::release_held(int copies) {
    std::vector<zel_api::update_mask> masks;
    std::wstring command;
    {
        std::lock_guard<std::mutex> hold(forwarder_.hold_lock);
        // A moved-from string is valid but unspecified, so clear gives it a known empty state:
        // nothing is held from here on.
        command = std::move(forwarder_.hold_result_of);
        forwarder_.hold_result_of.clear();
        forwarder_.hold_behind = false;
        // Masks are swapped out under the lock and posted outside it, because post_command takes
        // hold_lock itself. With the command cleared, the re-posted masks go straight on to the
        // manager.
        masks.swap(forwarder_.held);
    }
    for (const zel_api::update_mask& mask : masks) {
        // Results go on `copies` times and other masks once. With copies 2 a held result reaches
        // the manager twice; with 0 it is dropped.
        for (int i = 0; i < (mask.result_of(command) ? copies : 1); ++i) {
            forwarder_.post_command(mask);
        }
    }
    run();
}

void orders_scene::open_list(int mode) {
    auto& menu = static_cast<panel_master_panel_2&>(*manager->panel_for(manager_2::master_id));
    ASSERT_EQ(current_panel_id(), manager_2::master_id);
    // Mode 1 taps button 1, mode 2 taps button 6, and any other mode taps button 7.
    const int number = mode == 1 ? 1 : mode == 2 ? 6 : 7;
    ASSERT_NE(menu.button(number), nullptr);
    // The login's result may still be on its way to the manager when log_in returns.
    ASSERT_TRUE(wait([&] { return menu.button(number)->is_visible() && menu.button(number)->is_enabled(); },
                     "the menu's orders button"));
    tap(*menu.button(number));
    ASSERT_EQ(current_panel_id(), panel_orders_list::id);
}

panel_orders_list& orders_scene::list() {
    return static_cast<panel_orders_list&>(*manager->panel_for(panel_orders_list::id));
}

std::vector<std::wstring> orders_scene::row_ids() {
    std::vector<std::wstring> ids;
    for (const auto& o : list().rows()) {
        ids.push_back(o->s_id);
    }
    return ids;
}

std::vector<std::wstring> orders_scene::shown_addresses() {
    std::vector<drawn_text> first_lines;
    for (const drawn_text& t : screen_texts()) {
        // Line 1 is the only white text 46 x scale high that starts at the text margin.
        if (t.colour == 0xFFFFFF && t.r.h == 46 && t.r.x == 12) {
            first_lines.push_back(t);
        }
    }
    // stable_sort keeps the drawing order of texts on the same row.
    std::stable_sort(first_lines.begin(), first_lines.end(),
                     [](const drawn_text& a, const drawn_text& b) { return a.r.y < b.r.y; });
    std::vector<std::wstring> out;
    for (const drawn_text& t : first_lines) {
        out.push_back(t.text);
    }
    return out;
}

std::uint32_t orders_scene::pixel(int x, int y, bool repaint) {
    if (repaint) {
        screen_texts();
    }
    int w = 0, h = 0;
    const auto pixels = platform::headless::window_pixels(window, w, h);
    if (x < 0 || y < 0 || x >= w || y >= h) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the window";
        return 0;
    }
    // The buffer is row-major. In a window 480 wide, pixel (10, 2) sits at 2 × 480 + 10 = 970. The
    // mask drops the top byte.
    return pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
}

::testing::AssertionResult orders_scene::wait(const std::function<bool()>& done, const std::string& what) {
    if (pump_until(done)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << what << " did not happen; the dispatch server's transcript:\n"
                                         << (dispatch_server ? dispatch_server->transcript() : std::string("none"));
}

::testing::AssertionResult same_text(const std::wstring& shown, const std::wstring& expected) {
    if (shown == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\n  shown:    " << wide_to_utf8(shown)
                                         << "\n  expected: " << wide_to_utf8(expected);
}

std::string joined(const std::vector<std::wstring>& texts) {
    std::string out;
    for (const std::wstring& t : texts) {
        // The separator goes only between items, so {"a", "b"} gives "a | b" and an empty vector
        // gives "".
        out += (out.empty() ? "" : " | ") + wide_to_utf8(t);
    }
    return out;
}

} // namespace zel::form::test
