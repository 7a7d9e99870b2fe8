// Sections: the request's texts | show | keys | the server's answer.
#include "form/account/panel_http_reg_pincode.h"

#include "api/command/received/login_reply.h"
#include "api/command_names.h"
#include "controller/controller.h"
#include "form/controls/keypad.h"
#include "form/controls/keypad_dialog.h"
#include "form/shell/dialog_request.h"
#include "form/shell/manager_2.h"
#include "form/shell/panel_ids.h"
#include "foundation/device_info.h"
#include "foundation/logger.h"
#include "foundation/text_utils.h"

namespace zel::form {

using controller_::controller;

namespace {

// The dialog, this screen, the telephone screen and the country screen.
constexpr int panels_of_registration = 4;
// The hint, and the sample text that the base measures to choose between the two font sizes for
// the field.
constexpr wchar_t hint_text[] =
    L"На ваш номер было выслано SMS с кодом подтверждения. Введите его для завершения регистрации.";
constexpr wchar_t sample_text[] = L"+7 (555) 555-5555";
constexpr int font_size = 48;
constexpr int small_font_size = 38;

} // namespace

// --- the request's texts

std::wstring panel_http_reg_pincode::registration_params(const std::wstring& serial, const std::wstring& device_id,
                                                         const std::wstring& main_id, const std::wstring& code) {
    // With a serial the ids are the serial and the device id, otherwise the device id and the main
    // id: serial "S", device "D", code "1234" give "1;S;D;1234;".
    const std::wstring ids = serial.empty() ? device_id + L";" + main_id : serial + L";" + device_id;
    return L"1;" + ids + L";" + code + L";";
}

// Escapes only '+', '/' and '=', the base64 characters that carry meaning in a query: "ab+/="
// becomes "ab%2B%2F%3D". The reserve is a lower bound, since each escape adds two characters.
std::wstring panel_http_reg_pincode::percent_encode_base64(const std::wstring& base64) {
    std::wstring out;
    out.reserve(base64.size());
    for (const wchar_t ch : base64) {
        switch (ch) {
        case L'+':
            out += L"%2B";
            break;
        case L'/':
            out += L"%2F";
            break;
        case L'=':
            out += L"%3D";
            break;
        default:
            out.push_back(ch);
        }
    }
    return out;
}

// --- show

panel_http_reg_pincode::panel_http_reg_pincode(manager_2& form)
    : panel_http_reg_entry(form, hint_text, sample_text, font_size, small_font_size) {}

void panel_http_reg_pincode::show(const panel_param* param) {
    build_controls();
    const auto* number = param_as<text_param>(param);
    // The telephone screen passes the number as text; with no parameter it is empty. Each show
    // starts a new code.
    telephone_ = number ? number->value : std::wstring();
    code_.clear();
    show_text(code_);
}

// --- keys

void panel_http_reg_pincode::on_key(int key) {
    if (key == keypad_dialog::ok_code) {
        // "Ок" does nothing until exactly code_length digits are typed.
        if (code_.size() != code_length) {
            return;
        }
        controller* c = controller::instance();
        const device_info* device = device_info::instance();
        // Without either one nothing goes out and the screen stays as it is.
        if (!c || !device) {
            log(logger::error, L"panel_http_reg_pincode: no controller or device identity; the code is not sent");
            return;
        }
        const std::wstring params =
            registration_params(device->serial(), device->device_id(), device->main_id(), code_);
        // The URL carries the telephone, the code and the parameters, base64-encoded and then
        // escaped, with the registration timeout for the request.
        form().request(zel_api::key::command_http_reg,
                       [&] {
                           c->start_http_reg(L"/pda/?id=" + telephone_ + L"&pass=" + code_ + L"&params=" +
                                             percent_encode_base64(base64_encode_w(params)));
                       },
                       {.seconds = controller_::controller::registration_seconds});
        return;
    }
    if (key == keypad_dialog::cancel_code) {
        form().pop_panel();
        return;
    }
    // The length before the key: a digit past code_length, or delete on an empty code, leaves it
    // unchanged and reports no change to the manager.
    const std::size_t typed = code_.size();
    // digit_of gives 0 for keys that are not digits.
    if (const wchar_t digit = keypad::digit_of(key); digit != 0) {
        if (code_.size() < code_length) {
            code_.push_back(digit);
        }
    } else if (key == keypad::erase_key && !code_.empty()) {
        code_.pop_back();
    }
    if (code_.size() != typed) {
        form().value_changed();
    }
    show_text(code_);
}

// --- the server's answer

void panel_http_reg_pincode::on_command(const zel_api::update_mask& mask) {
    // Only the registration reply concerns this screen.
    if (!mask.test(zel_api::key::command_http_reg)) {
        return;
    }
    const controller* c = controller::instance();
    if (const auto reply = c ? c->get_http_reg_result() : nullptr) {
        std::wstring message;
        // Success needs the status to be exactly "ok"; on failure every error text is joined, each
        // followed by a space.
        succeeded_ = reply->status == L"ok";
        if (succeeded_) {
            message = reply->text;
        } else {
            for (const auto& error : reply->errors) {
                message += error.text + L" ";
            }
            log(logger::warning, L"panel_http_reg_pincode: the code was not accepted: " + message);
        }
        // A dialog shows the server's text either way; its closing decides where the driver goes.
        form().push_panel(panel_ids::dialog,
                          std::make_shared<dialog_request>(dialog_request::message, message,
                                                           [this](int answer) { on_dialog_closed(answer); }));
    }
}

void panel_http_reg_pincode::on_dialog_closed(int) {
    // After success the whole registration is left; after a failure only the dialog goes, and this
    // screen's next show clears the code. The flag is reset so that a later dialog pops only
    // itself.
    const int pops = succeeded_ ? panels_of_registration : 1;
    succeeded_ = false;
    for (int i = 0; i < pops; ++i) {
        form().pop_panel();
    }
}

} // namespace zel::form
