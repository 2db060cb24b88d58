#pragma once

#include "Exchange.h"

namespace emulator {

// After the head of an answer that stalls: sends nothing more and returns once the client has closed the
// connection (or the emulator stops); the connection then ends.
void stallUntilClosed(Exchange& exchange);

} // namespace emulator
