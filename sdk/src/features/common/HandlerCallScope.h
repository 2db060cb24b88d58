#pragma once

namespace Quor {

// Marks the calling thread as inside a call of the SDK into an application's message handler, for as long
// as the scope lives. An export called from there must not wait for work that this very call is part of.
class HandlerCallScope {
public:
    HandlerCallScope();
    ~HandlerCallScope();
    HandlerCallScope(const HandlerCallScope&) = delete;
    HandlerCallScope& operator=(const HandlerCallScope&) = delete;

    // True on a thread that is inside such a call.
    static bool active();
};

} // namespace Quor
