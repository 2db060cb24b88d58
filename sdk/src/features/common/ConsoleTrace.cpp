/*
 * Prints console traces only when a process-wide switch is on. The switch is read from the
 * environment at the first use and then kept, so later changes of the variable have no effect.
 */
#include "ConsoleTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Quor {

namespace {

constexpr int kTraceStateUnread = -1;

std::atomic<int> traceState{kTraceStateUnread};

bool variableAsksForTraces() {
    const char* value = std::getenv(ConsoleTrace::kVariable);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

} // namespace

bool ConsoleTrace::enabled() {
    int state = traceState.load(std::memory_order_relaxed);
    if (state == kTraceStateUnread) {
        // If the exchange below fails, it loads the value found into state, and that value is the
        // one returned.
        int read = variableAsksForTraces() ? 1 : 0;
        // A setEnabled that came first wins.
        state = traceState.compare_exchange_strong(state, read) ? read : state;
    }
    return state == 1;
}

void ConsoleTrace::setEnabled(bool enabled) {
    traceState.store(enabled ? 1 : 0);
}

void ConsoleTrace::print(const char* format, ...) {
    if (!enabled())
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

} // namespace Quor
