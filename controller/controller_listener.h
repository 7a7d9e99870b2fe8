// What the controller needs of the panel manager: a way to hand it an update mask, and the moment each command
// goes out on the dispatch link. post_command is called on the controller's worker threads (and the GPS thread's
// requests); it queues the mask for the UI thread and returns at once. It is called with no lock of the store
// held; a request thread holds the request lock. command_sent is called on a request thread under the request
// lock, right before the command goes out; it must only hand the news on.
#pragma once

#include <cstdint>
#include <string>

#include "api/update_mask.h"

namespace zel::controller_ {

class controller_listener {
public:
    virtual ~controller_listener() = default;
    virtual void post_command(const zel_api::update_mask& mask) = 0;
    // The command of this name goes out now (the steady clock's milliseconds): the link takes one command at a
    // time, so a command waits behind the one before it, whose answer may take its whole time.
    virtual void command_sent(const std::wstring& name, std::int64_t steady_ms) {
        (void)name;
        (void)steady_ms;
    }
};

} // namespace zel::controller_
