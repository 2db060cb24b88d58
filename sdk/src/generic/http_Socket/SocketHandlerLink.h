#pragma once

#include <mutex>

#include "Mutex.h"

namespace Quor {

class SocketHandler;

// What a handler shares with the sockets created on it. A socket whose owner destroys it may
// outlive its handler, so the locks live here and the handler pointer turns null when the
// handler goes.
class SocketHandlerLink {
public:
    explicit SocketHandlerLink(SocketHandler& handler) : handler_(&handler) {}
    SocketHandlerLink(const SocketHandlerLink&) = delete;
    SocketHandlerLink& operator=(const SocketHandlerLink&) = delete;

    // Guards the handler's lists and interest flags; held only briefly, never while a socket
    // event runs.
    Mutex& handlerMutex() { return handlerMutex_; }
    // Held by the handler's thread through a pass (not while it waits for readiness) and by
    // whoever destroys one of its sockets, so that no socket is destroyed while its events run.
    std::recursive_mutex& passMutex() { return passMutex_; }

    // Runs action(handler) under the handler mutex; false (nothing run) once the handler is gone.
    template <class Action> bool withHandler(Action&& action) {
        std::lock_guard lock(handlerMutex_);
        if (handler_ == nullptr)
            return false;
        action(*handler_);
        return true;
    }
    void forgetHandler() {
        std::lock_guard lock(handlerMutex_);
        handler_ = nullptr;
    }

private:
    Mutex handlerMutex_;
    std::recursive_mutex passMutex_;
    SocketHandler* handler_;
};

} // namespace Quor
