// button: a touch area with a click callback; it draws nothing itself (a picture under it is the panel's).
// The other buttons derive from it and keep its pen rule. UI thread only.
//
// Press (pen rule of point_in_rect: left and top edges outside, right and bottom edges inside):
//   state     event (shown, enabled)    -> state     effect
//   released  down inside               -> pressed   repaint
//   released  down outside              -> released  nothing
//   pressed   up inside                 -> released  on_click (run while still pressed), then repaint
//   pressed   up outside                -> released  repaint
//   released  up anywhere               -> released  repaint
//   released  down while disabled       -> released  nothing
//   pressed   up while hidden/disabled  -> released  nothing
//
// Hiding or disabling a pressed button keeps the press: a screen's refresh may hide its buttons and show again
// those that apply, and a tap across it must still complete. While the button is hidden or disabled the press is
// not drawn nor reported (is_pressed), and a pen-up then ends it without a click.
#pragma once

#include <functional>

#include "form/controls/control.h"

namespace zel::form {

class button : public control {
public:
    button(manager_2* form, const rect& r, std::function<void()> on_click);

    void on_pen_up(int x, int y) override;
    void on_pen_down(int x, int y) override;

    // The press as drawn: held, and the button shown and enabled.
    bool is_pressed() const {
        return pressed_ && visible_ && enabled_;
    }

protected:
    std::function<void()> on_click_;

private:
    bool pressed_ = false;
};

} // namespace zel::form
