/*
 * Gives chain links their default behaviour: both handlers answer 0 and pass nothing on.
 */
#include "ChainHandler.h"

namespace Quor {

int ChainHandler::upHandler(int32_t, void*, int32_t) { return 0; }

int ChainHandler::downHandler(int32_t, void*, int32_t) { return 0; }

void ChainHandler::setUpperHandler(ChainHandler* handler) {
    std::lock_guard lock(linkMutex_);
    upper_ = handler;
    lower_ = nullptr;
}

ChainHandler* ChainHandler::upperHandler() const {
    std::lock_guard lock(linkMutex_);
    return upper_;
}

int ChainHandler::sendUp(int32_t event, void* data, int32_t size) {
    // The mutex is not recursive, so an upHandler reached from here must not call this link's
    // setUpperHandler or accessors on the same thread.
    std::lock_guard lock(linkMutex_);
    return upper_ != nullptr ? upper_->upHandler(event, data, size) : 0;
}

ChainHandler* ChainHandler::lowerHandler() const {
    std::lock_guard lock(linkMutex_);
    return lower_;
}

} // namespace Quor
