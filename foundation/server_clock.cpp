/*
 * Turns the server's millisecond values into whole seconds by truncating division and keeps them
 * in atomics.
 */
#include "foundation/server_clock.h"

#include "foundation/clock.h"

namespace zel {

int64_t server_clock::set_server_time(int64_t server_ms) {
    const int64_t seconds = server_ms / 1000;
    // server_now adds this offset back to the steady seconds, so right after this call it returns
    // exactly these seconds.
    offset_.store(seconds - steady_seconds());
    return seconds;
}

int64_t server_clock::store_server_seconds(int64_t tzo_ms) {
    const int64_t seconds = tzo_ms / 1000;
    server_seconds_.store(seconds);
    return seconds;
}

int64_t server_clock::server_now() const {
    return steady_seconds() + offset_.load();
}

} // namespace zel
