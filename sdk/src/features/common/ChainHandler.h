#pragma once

#include <cstdint>
#include <mutex>

namespace Quor {

// A link through which events travel upwards (connection -> packet -> stream or service)
// and requests downwards.
class ChainHandler {
public:
    ChainHandler() = default;
    ChainHandler(const ChainHandler&) = delete;
    ChainHandler& operator=(const ChainHandler&) = delete;
    virtual ~ChainHandler() = default;

    virtual int upHandler(int32_t event, void* data, int32_t size);
    virtual int downHandler(int32_t event, void* data, int32_t size);

    // Sets the upper link and clears the lower one.
    void setUpperHandler(ChainHandler* handler);
    ChainHandler* upperHandler() const;
    ChainHandler* lowerHandler() const;

protected:
    // Hands an event to the upper link while holding the link mutex, so that once the link is cleared no
    // event is still on its way up. 0 without an upper link.
    int sendUp(int32_t event, void* data, int32_t size);

private:
    ChainHandler* upper_ = nullptr;
    ChainHandler* lower_ = nullptr;
    mutable std::mutex linkMutex_;
};

} // namespace Quor
