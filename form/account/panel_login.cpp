// Sections: layout | show and hide | keys | the login's answer.
#include "form/account/panel_login.h"

#include "api/command/received/cmd_result.h"
#include "api/command_names.h"
#include "controller/controller.h"
#include "form/account/login_param.h"
#include "form/controls/keypad.h"
#include "form/controls/state_button.h"
#include "form/controls/text_label.h"
#include "form/drawing/drawing.h"
#include "form/drawing/image.h"
#include "form/drawing/skin_images.h"
#include "form/shell/dialog_request.h"
#include "form/shell/manager_2.h"
#include "form/shell/panel_ids.h"
#include "foundation/logger.h"

namespace zel::form {

using controller_::controller;

namespace {

// Pictures: the empty indicator (its size places the row), and the indicator of each state.
constexpr int size_image_id = 1013;
// Indexed by the indicator's state; the first picture is also the one whose size places the row.
constexpr std::array<int, 3> state_image_ids = {1013, 1016, 1015};
constexpr int state_empty = 0;
constexpr int state_filled = 1;

// Design heights of the two label lines and their fonts.
constexpr double name_height = 45;
constexpr double prompt_height = 34;
constexpr int name_font = 38;
constexpr unsigned name_colour = 0xEDEDED;
constexpr int prompt_font = 30;
constexpr unsigned prompt_colour = 0xFFFFFF;
constexpr int keypad_margin = 5;
constexpr wchar_t prompt_text[] = L"Введите PIN";

} // namespace

// --- layout

panel_login::layout panel_login::portrait_layout(const rect& area, float scale, int gap, int indicator_w,
                                                 int indicator_h) {
    // Stacks the name and the prompt at the top, then centres the four indicators on the area's
    // middle with a gap between each: x 0, width 400, indicators 40 wide and a gap of 4 give lefts
    // 114, 158, 202 and 246. The keypad starts a quarter of an indicator's height below them and
    // is inset by keypad_margin on the left, right and bottom.
    const int name_h = scaled(name_height, scale);
    const int prompt_h = scaled(prompt_height, scale);
    const int cx = area.x + area.w / 2;
    const int top = area.y + name_h + prompt_h + gap;
    layout l;
    l.name = {area.x, area.y, area.w, name_h};
    l.prompt = {area.x, area.y + name_h, area.w, prompt_h};
    const int lefts[4] = {cx - 2 * indicator_w - gap / 2 - gap, cx - gap / 2 - indicator_w, cx + gap / 2,
                          cx + gap / 2 + indicator_w + gap};
    for (std::size_t i = 0; i < 4; ++i) {
        l.indicators[i] = {lefts[i], top, indicator_w, indicator_h};
    }
    const int keys_top = top + indicator_h + indicator_h / 4;
    l.keypad = {area.x + keypad_margin, keys_top, area.w - 2 * keypad_margin,
                (area.y + area.h - keypad_margin) - keys_top};
    return l;
}

// Lays out the panel's own rectangle at the manager's scale.
panel_login::layout panel_login::lay_out(int gap, int indicator_w, int indicator_h) const {
    return portrait_layout(own_, form_.get_scale(), gap, indicator_w, indicator_h);
}

// --- show and hide

panel_login::panel_login(manager_2& form) : form_(form) {}

panel_login::~panel_login() = default;

void panel_login::paint_background(Graphics& g, const rect& update) {
    paint_background_slate(g, update);
}

bool panel_login::server_known(
    const std::vector<std::shared_ptr<const zel_api::command::obj_device_server>>& servers) const {
    // The index must fall inside the list and name an entry that is not null; otherwise a warning
    // is logged and false is returned.
    if (server_index_ < servers.size() && servers[server_index_]) {
        return true;
    }
    log(logger::warning, L"panel_login: the server index " + std::to_wstring(server_index_) + L" names none of the " +
                             std::to_wstring(servers.size()) + L" dispatch servers; back to the start panel");
    return false;
}

// Clears the stack quietly down to the first panel and opens the start panel above it.
void panel_login::back_to_start() {
    form_.pop_to_first_quiet();
    form_.push_panel(panel_ids::start);
}

void panel_login::show(const panel_param* param) {
    // Each show starts with no PIN and no dialog raised.
    pin_.clear();
    dialog_raised_ = false;
    controller* c = controller::instance();
    // The list is kept for this show; the name shown below is read from it.
    servers_ = c ? c->get_device_servers() : decltype(servers_){};
    const auto* chosen = param_as<login_param>(param);
    // With no parameter the index becomes the largest unsigned value, which server_known rejects.
    server_index_ = chosen ? chosen->server_index : static_cast<std::uint32_t>(-1);
    driver_id_ = chosen ? chosen->driver_id : 0;
    // The list may have changed since the call sign screen took the index: logging in on an entry that is not
    // there would send "login" for organisation 0.
    if (!server_known(servers_)) {
        back_to_start();
        return;
    }

    const skin_images* skin = form_.get_skin_images();
    size_image_ = skin_images::image_of(skin, size_image_id);
    for (std::size_t i = 0; i < state_images_.size(); ++i) {
        state_images_[i] = skin_images::image_of(skin, state_image_ids[i]);
    }
    const int iw = size_image_->width();
    const int ih = size_image_->height();
    // Taken once, while gap_ is still negative, as an eleventh of the indicator's width (44 pixels
    // give 4), and kept across later shows.
    if (gap_ < 0) {
        gap_ = iw / 11;
    }
    const layout l = lay_out(gap_, iw, ih);

    name_ = &add<text_label>(1, &form_, l.name, L"");
    name_->set_font_size(name_font);
    name_->set_color(name_colour);
    auto& prompt = add<text_label>(1, &form_, l.prompt, prompt_text);
    prompt.set_font_size(prompt_font);
    prompt.set_color(prompt_colour);
    for (std::size_t i = 0; i < indicators_.size(); ++i) {
        // The indicators only display the PIN's length; clicking one does nothing.
        indicators_[i] = &add<state_button>(1, &form_, l.indicators[i], [] {});
        for (std::size_t state = 0; state < state_images_.size(); ++state) {
            indicators_[i]->set_state_image(static_cast<int>(state), state_images_[state]);
        }
        indicators_[i]->set_visible(true);
        indicators_[i]->set_state(state_empty);
    }
    keypad_ = &add<keypad>(1, &form_, l.keypad);
    keypad_->set_point_enabled(false);
    keypad_->set_callback([this](int key) { on_key(key); });

    // The index was checked against this same list above.
    name_->set_text(servers_[server_index_]->n, 400);
}

void panel_login::hide() {
    // Nulling the pointers lets set_indicators skip the controls after the hide; the pictures are
    // released until the next show.
    name_ = nullptr;
    indicators_.fill(nullptr);
    keypad_ = nullptr;
    size_image_.reset();
    for (auto& image : state_images_) {
        image.reset();
    }
}

// --- keys

void panel_login::set_indicators() {
    for (std::size_t i = 0; i < indicators_.size(); ++i) {
        if (indicators_[i]) {
            // The first pin_.size() indicators are filled: two digits fill indicators 0 and 1.
            indicators_[i]->set_state(i < pin_.size() ? state_filled : state_empty);
        }
    }
}

void panel_login::on_key(int key) {
    // The length before the key, so value_changed fires only for a digit actually added or
    // removed.
    const std::size_t typed = pin_.size();
    if (key == keypad::erase_key) {
        if (!pin_.empty()) {
            pin_.pop_back();
        }
    } else if (const wchar_t digit = keypad::digit_of(key); digit != 0 && pin_.size() < pin_length) {
        pin_.push_back(digit);
    }
    if (pin_.size() != typed) {
        form_.value_changed();
    }
    set_indicators();
    // The login goes out only once the PIN has pin_length digits.
    if (pin_.size() != pin_length) {
        return;
    }
    controller* c = controller::instance();
    if (!c) {
        return;
    }
    // Checked against the controller's current list rather than the copy taken at show, since it
    // may have changed while the PIN was typed.
    if (!server_known(c->get_device_servers())) {
        back_to_start();
        return;
    }
    // The timeout comes from the controller for the chosen server.
    form_.request(zel_api::key::login, [&] { c->connect_org(static_cast<int32_t>(server_index_), pin_, driver_id_); },
                  {.seconds = c->connecting_request_seconds(static_cast<int32_t>(server_index_))});
}

// --- the login's answer

void panel_login::on_command(const zel_api::update_mask& mask) {
    if (!mask.test(zel_api::key::cmd_result)) {
        return;
    }
    if (const auto* result = mask.result_of(zel_api::key::login)) {
        if (result->ok) {
            // A granted login returns to the first panel.
            form_.pop_to_first();
        } else {
            refused(result->err);
        }
    } else if (!form_.requesting(zel_api::key::login)) {
        // The answer of another request (or none) is not the login's, and none is awaited: the PIN goes, so that
        // the next key starts a new PIN. While the login is on its way its own answer decides.
        pin_.clear();
        set_indicators();
    }
}

// Every refusal clears the PIN; only the first one raises the dialog, plays the sound, disconnects
// and sets the controller's server index to -1.
void panel_login::refused(const std::wstring& error) {
    pin_.clear();
    set_indicators();
    // A second refusal before the dialog is up raises no second one.
    if (dialog_raised_) {
        return;
    }
    form_.push_panel(panel_ids::dialog,
                     std::make_shared<dialog_request>(dialog_request::message, error,
                                                      [this](int answer) { on_dialog_closed(answer); }));
    dialog_raised_ = true;
    form_.play_sound(4);
    if (controller* c = controller::instance()) {
        c->disconnect();
        c->set_server_index(-1);
    }
}

void panel_login::on_dialog_closed(int) {
    // Pops only the dialog, which shows this screen again with a new, empty PIN.
    form_.pop_panel();
}

} // namespace zel::form
