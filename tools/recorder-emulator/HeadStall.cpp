/*
 * Keeps a connection open but silent, discarding whatever the client sends until receive() returns
 * 0 or -1.
 */
#include "HeadStall.h"

namespace emulator {

namespace {

constexpr int kWaitMs = 100;

} // namespace

void stallUntilClosed(Exchange& exchange) {
    // Marked first, so the server reads no further request from this connection.
    exchange.closeAfterwards();
    char discarded[512];
    for (;;) {
        const long received = exchange.connection().receive(discarded, sizeof discarded, kWaitMs);
        if (received == 0 || received == -1)
            return;
    }
}

} // namespace emulator
