/*
 * Runs the program's screens in a headless window for tests, with the device, clock, GPS, process
 * control, drawing and servers replaced by recorders and local peers. open() prepares a temporary
 * folder and environment, points global hooks at the harness's members, starts scripted dispatch
 * and login servers, then builds the controller and manager_2 and waits for the manager's load.
 * Tests then drive the screen by pressing, tapping, posting packets and stepping a shared clock,
 * and read back drawn texts, golden-image comparisons, dispatch commands and played sounds.
 * close(), also run by the destructor, undoes open() in roughly reverse order. The recorders keep
 * their vectors behind a mutex so that calls from other threads can record while a test reads a
 * copy.
 */
#include "tests/form/screen_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "api/command_names.h"
#include "controller/server_address.h"
#include "form/shell/main_window.h"
#include "form/shell/panel_base.h"
#include "foundation/app_paths.h"
#include "foundation/device_info.h"
#include "foundation/text_utils.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/text/font_engine.h"
#include "platform/window.h"
#include "tests/support/dispatch_peer.h"
#include "tests/support/golden.h"

namespace zel::form::test {

// Saves the current box-font setting and turns it off for the scope's life; the destructor puts
// the saved value back.
real_font_scope::real_font_scope() : box_was_(platform::box_font()) {
    platform::set_box_font(false);
}

real_font_scope::~real_font_scope() {
    platform::set_box_font(box_was_);
}

// True only when resolving the bold face gives a path containing that file name; the engine's lock
// is held for the lookup.
bool real_font_scope::installed() {
    platform::font_engine& engine = platform::font_engine::instance();
    std::lock_guard<std::mutex> lock(engine.lock());
    return engine.resolve("Tahoma", true).find("tahomabd.ttf") != std::string::npos;
}

namespace fs = std::filesystem;
using controller_::controller;

namespace {

// The program's own procedure, without its start-up: the harness builds the manager and the controller itself.
LRESULT screen_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Returning 0 lets CreateWindowExW go on, while the program's own creation steps never run.
    if (message == WM_CREATE) {
        return 0;
    }
    return main_window_proc(window, message, wparam, lparam);
}

// Uses the non-throwing iterator overloads: a missing or unreadable track folder stops the loop
// and returns the count so far, 0 if the folder is absent.
int track_files() {
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator it(app_file(L"\\track"), error), end; !error && it != end; it.increment(error)) {
        count += it->path().extension() == ".trk" ? 1 : 0;
    }
    return count;
}

} // namespace

std::string update_record(const std::string& version, int man, const std::string& ftp_path) {
    return R"({"obj-update":{"device-type":1,"version":")" + version + R"(","srv-ftp":"127.0.0.1","ftp-path":")" +
           ftp_path + R"(","man":)" + std::to_string(man) + "}}";
}

// --- records

void text_record::drawn(const std::wstring& text, const RECT& r, COLORREF colour, UINT format) {
    // Reorders a COLORREF into 0xRRGGBB, so RGB(255,0,0) is stored as 0xFF0000; the rectangle is
    // kept as x, y, width and height.
    const std::uint32_t rgb_colour =
        static_cast<std::uint32_t>(GetRValue(colour)) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
    std::lock_guard guard(lock_);
    texts_.push_back({text, rect{r.left, r.top, r.right - r.left, r.bottom - r.top}, rgb_colour, format});
}

// Returns a copy taken under the lock, so a caller can walk it while other threads keep drawing.
std::vector<drawn_text> text_record::texts() const {
    std::lock_guard guard(lock_);
    return texts_;
}

void text_record::clear() {
    std::lock_guard guard(lock_);
    texts_.clear();
}

// Records the request and answers with the configured result, so a test can make program starts
// fail.
bool process_recorder::start_program(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    std::lock_guard guard(lock_);
    starts_.push_back({program, arguments});
    return starts_succeed_;
}

// Counts the track files before taking the lock, keeping the disk scan outside it; each end
// records the exit code with how many track files existed at that moment.
void process_recorder::end_this_process(int exit_code) {
    const int files = track_files();
    std::lock_guard guard(lock_);
    ends_.push_back({exit_code, files});
}

std::vector<process_recorder::start> process_recorder::starts() const {
    std::lock_guard guard(lock_);
    return starts_;
}

std::vector<process_recorder::end> process_recorder::ends() const {
    std::lock_guard guard(lock_);
    return ends_;
}

void process_recorder::set_starts_succeed(bool succeed) {
    std::lock_guard guard(lock_);
    starts_succeed_ = succeed;
}

// --- building and closing

screen_harness::screen_harness()
    : gps_service(controller_::test::new_fix_source(fix_source), {std::chrono::milliseconds(1000), false}) {}

// A second close() after an explicit one finds the manager, window and flags already cleared and
// only resets null pointers again.
screen_harness::~screen_harness() {
    close();
}

void screen_harness::open(const screen_options& options) {
    // open() may run once per harness; the flag also tells close() whether the global hooks need
    // restoring.
    ASSERT_FALSE(opened_) << "open() once per test";
    opened_ = true;
    // The built default skin, as the program finds it beside itself.
    fs::create_directory_symlink(MORVIK_SKIN_DIR, folder.path() / "skin");
    // The device's identity is made once per process; this one has a serial number and a machine id.
    std::ofstream(folder.path() / "profile.info") << "351234567890123";
    std::ofstream(folder.path() / "machine-id") << "0123456789abcdef0123456789abcdef\n";
    // The machine-id file must be named before create() so the device identity is read from it.
    device_info::set_machine_id_files({folder.path() / "machine-id"});
    device_info::create(nullptr);
    // Saved so close() can restore the setting the process had before this test.
    box_was_ = platform::box_font();
    platform::set_box_font(true);
    ::setenv("MORVIK_POWER_SUPPLY", power_root.path().c_str(), 1);
    // The track and trip-data uploads stay on loopback, where nothing answers.
    ::setenv("MORVIK_API_HOST", ("127.0.0.1:" + std::to_string(zel::test::unused_port())).c_str(), 1);
    // These globals point at members of this harness; close() clears them before the members go
    // away.
    gps::gps_manager::set_instance(&gps_service);
    process_control::install(&processes);
    platform::set_text_recorder(&text_log);

    // A copy, so the test's options stay untouched; emplace leaves any value the test set for DT,
    // TZO or UPDATE in place.
    std::map<std::string, std::string> values = options.values;
    // The session's clock: 07:05 at UTC+3 when the stepped clock starts; no update offered.
    values.emplace("DT", "1600056300000");
    values.emplace("TZO", "10800000");
    values.emplace("UPDATE", "");
    if (!options.dispatch_script.empty()) {
        dispatch_server = zel::test::dispatch_server(options.dispatch_script, values, options.keepalive_ms);
    }
    // operator[] overrides any DISPATCH the test gave. The dispatch server was built before this
    // line and so never sees DISPATCH, while the login server built below does.
    values["DISPATCH"] = std::to_string(dispatch_server ? dispatch_server->port() : zel::test::unused_port());
    if (!options.login_script.empty()) {
        login_server = zel::test::dispatch_server(options.login_script, values);
    }

    // The headless screen must exist before the window is created at its size.
    platform::headless::start(options.screen);
    WNDCLASSW wc{};
    wc.lpfnWndProc = screen_window_proc;
    wc.lpszClassName = L"SCREENTEST";
    RegisterClassW(&wc); // a second registration in the same process fails harmlessly
    window = CreateWindowExW(0, L"SCREENTEST", L"Morvik", WS_VISIBLE, 0, 0, options.screen.width, options.screen.height,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    controller::options settings;
    const int login_port = login_server ? login_server->port() : zel::test::unused_port();
    settings.login_servers = {{L"127.0.0.1", std::to_wstring(login_port)}};
    // The registration server of MORVIK_REG_HOST when the test set one, else a port where nothing listens.
    settings.registration = std::getenv("MORVIK_REG_HOST")
                                ? controller_::registration_server()
                                : controller_::registration_host{L"127.0.0.1", zel::test::unused_port()};
    // Controller and manager sounds both land in the same vector under one lock, so sounds()
    // returns them in arrival order.
    settings.play_sound = [this](int id) {
        std::lock_guard guard(sounds_lock_);
        sounds_.push_back(id);
    };
    controller_ = std::make_unique<controller>(&listener, std::move(settings));
    controller::set_instance(controller_.get());

    manager = std::make_unique<manager_2>(window, manager_2::default_table());
    manager->set_sound([this](int id) {
        std::lock_guard guard(sounds_lock_);
        sounds_.push_back(id);
    });
    // The main manager and the listener's target are set before start(), so the manager receives
    // controller events from the start; open() returns only after await_load().
    set_main_manager(manager.get());
    listener.forward_to(manager.get());
    manager->start();
    manager->await_load();
}

void screen_harness::close() {
    // Forwarding stops first so that nothing the controller does while it is destroyed reaches the
    // manager.
    listener.forward_to(nullptr);
    controller_.reset();
    controller::set_instance(nullptr);
    if (manager) {
        // Waits for the manager's load before it is destroyed.
        manager->await_load();
    }
    set_main_manager(nullptr);
    manager.reset();
    if (window) {
        DestroyWindow(window);
        window = nullptr;
    }
    // Global hooks are restored only if open() ran, so closing an unopened or already closed
    // harness leaves them alone.
    if (opened_) {
        opened_ = false;
        platform::set_text_recorder(nullptr);
        process_control::install(nullptr);
        gps::gps_manager::set_instance(nullptr);
        ::unsetenv("MORVIK_API_HOST");
        ::unsetenv("MORVIK_POWER_SUPPLY");
        platform::set_box_font(box_was_);
    }
    // The FTP port variable is set only by start_ftp_server(), so it is removed only when that
    // server exists.
    if (ftp_server) {
        ::unsetenv("MORVIK_FTP_PORT");
    }
    login_server.reset();
    dispatch_server.reset();
    ftp_server.reset();
}

void screen_harness::start_ftp_server(const std::vector<std::string>& options) {
    // The server serves ftp_root, and any extra options follow the root argument.
    std::vector<std::string> arguments{"--root", ftp_root.path().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    ftp_server = std::make_unique<zel::test::test_peer>("tests/controller/peers/ftp_server.py", arguments);
    ::setenv("MORVIK_FTP_PORT", std::to_string(ftp_server->port()).c_str(), 1);
}

// --- pumping and time

void screen_harness::run() {
    platform::headless::run_until_idle();
}

// Pumps before each check, so even a condition that already holds gets one pump; the deadline is
// tested only after done(), and the 5 ms sleep gives the server and controller threads time to
// deliver.
bool screen_harness::pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        run();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool screen_harness::reach_menu() {
    return pump_until([&] { return current_panel_id() == manager_2::master_id; });
}

void screen_harness::log_in() {
    // Each step stops the test on failure; a failed login wait prints the dispatch server's
    // transcript.
    ASSERT_TRUE(reach_menu()) << "the login exchange did not end";
    ASSERT_FALSE(ctl().get_device_servers().empty()) << "the login server named no dispatch server";
    ctl().connect_org(0, L"1234", 77);
    ASSERT_TRUE(pump_until([&] { return ctl().is_logged_in() && listener.results(zel_api::login_name()) > 0; }))
        << (dispatch_server ? dispatch_server->transcript() : std::string("no dispatch server"));
    run();
}

void screen_harness::advance(std::chrono::milliseconds step) {
    // The stepped clock and the headless platform's time move by the same step, then the pump runs
    // whatever became due.
    clock.advance_ms(step.count());
    platform::headless::advance(static_cast<std::uint32_t>(step.count()));
    run();
}

void screen_harness::refresh_gps(const gps::gps_fix& fix) {
    // The new fix is read by a single refresh, then the pump delivers it to the screen.
    fix_source->set(fix);
    gps_service.refresh_once();
    run();
}

// --- the finger

void screen_harness::press(int x, int y) {
    platform::headless::pen_down(x, y);
    run();
}

void screen_harness::release(int x, int y) {
    platform::headless::pen_up(x, y);
    run();
}

// Each half pumps on its own, so the screen sees a separate press and release at the same point.
void screen_harness::tap(int x, int y) {
    press(x, y);
    release(x, y);
}

void screen_harness::tap(const control& c) {
    const rect& r = c.get_rect();
    // Integer division picks the centre: x=10, w=41 gives 10+20=30.
    tap(r.x + r.w / 2, r.y + r.h / 2);
}

void screen_harness::packet(const std::string& records) {
    // The controller's store turns the records into a command on this thread, which is posted to
    // the manager and then pumped.
    manager->post_command(controller_->store().process_packet(utf8_to_wide(records)));
    run();
}

void screen_harness::tap_across(const control& c, const std::string& records) {
    const rect& r = c.get_rect();
    const int x = r.x + r.w / 2;
    const int y = r.y + r.h / 2;
    press(x, y);
    // The packet arrives while the finger is still down, between press and release.
    packet(records);
    release(x, y);
}

// --- what the screen shows

int screen_harness::current_panel_id() const {
    const panel_base* current = manager ? manager->current_panel() : nullptr;
    // -1000 marks no manager or no current panel.
    return current ? current->panel_id() : -1000;
}

std::vector<int> screen_harness::stack_ids() const {
    std::vector<int> ids;
    // Needs an open harness: the manager is dereferenced without a check.
    for (const panel_entry& e : manager->stack()) {
        ids.push_back(e.id);
    }
    return ids;
}

std::vector<drawn_text> screen_harness::texts() const {
    return text_log.texts();
}

void screen_harness::clear_texts() {
    text_log.clear();
}

std::vector<drawn_text> screen_harness::screen_texts() {
    // A packet that reaches the window while the screen is painted (the servers' and the controller's threads
    // run on) paints it a second time in the same pump: the texts are those of a paint seen twice alike.
    std::vector<drawn_text> last;
    // Keeps repainting until two consecutive paints draw identical texts, at most 8 times; if none
    // match, the last paint is returned.
    for (int attempt = 0; attempt < 8; ++attempt) {
        run();
        text_log.clear();
        InvalidateRect(window, nullptr, FALSE);
        run();
        std::vector<drawn_text> texts = text_log.texts();
        if (attempt > 0 && texts == last) {
            break;
        }
        last = std::move(texts);
    }
    return last;
}

// Searches the log as it stands, without repainting, unlike tap_text().
std::vector<drawn_text> screen_harness::find_texts(const std::wstring& text) const {
    std::vector<drawn_text> found;
    for (const drawn_text& t : text_log.texts()) {
        if (t.text == text) {
            found.push_back(t);
        }
    }
    return found;
}

bool screen_harness::tap_text(const std::wstring& text) {
    std::optional<drawn_text> found;
    // The last matching text wins when the same string is drawn more than once.
    for (const drawn_text& t : screen_texts()) {
        if (t.text == text) {
            found = t;
        }
    }
    if (!found) {
        // Records a non-fatal failure, so the test goes on and the caller sees false.
        ADD_FAILURE() << "no text \"" << wide_to_utf8(text) << "\" on the screen";
        return false;
    }
    tap(found->r.x + found->r.w / 2, found->r.y + found->r.h / 2);
    return true;
}

std::string screen_harness::golden(const std::string& name) {
    run();
    // One forced repaint, then the window's pixels are compared with the stored image of that
    // name.
    InvalidateRect(window, nullptr, FALSE);
    run();
    int w = 0, h = 0;
    const auto pixels = platform::headless::window_pixels(window, w, h);
    return zel::test::compare_with_golden("tests/form/golden", name, w, h, pixels);
}

// --- what the servers received

std::vector<std::string> screen_harness::received() const {
    // Empty when the test started no dispatch server.
    return dispatch_server ? zel::test::received_commands(*dispatch_server) : std::vector<std::string>{};
}

std::vector<std::string> screen_harness::received_containing(const std::string& piece) const {
    std::vector<std::string> found;
    for (const std::string& payload : received()) {
        if (payload.find(piece) != std::string::npos) {
            found.push_back(payload);
        }
    }
    return found;
}

bool screen_harness::wait_received(const std::string& payload) {
    return pump_until([&] {
        const auto all = received();
        // Waits for a command equal to the whole payload, not one that contains it.
        return std::find(all.begin(), all.end(), payload) != all.end();
    });
}

std::vector<int> screen_harness::sounds() const {
    // Returns a copy under the same lock the sound callbacks use.
    std::lock_guard guard(sounds_lock_);
    return sounds_;
}

} // namespace zel::form::test
