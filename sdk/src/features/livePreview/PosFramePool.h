#pragma once

#include <cstddef>
#include <cstdint>

#include "FrameEntry.h"
#include "FrameHeaderLayout.h"
#include "QuorSDK.h"
#include "generic/http_Socket/Mutex.h"

namespace Quor {

class Service;

// The POS text of one live stream on its way to the POS callback thread: a single entry, so that a frame
// that arrives while the previous one waits or is being delivered is dropped. The text is passed on as it
// came; nothing here reads it.
class PosFramePool {
public:
    enum class Outcome { kQueued, kBusy, kWrongType, kWrongSize, kNoMemory };

    // owner names the pool in log lines; logObject picks their log module (may be null).
    PosFramePool(const void* owner, const Service* logObject);
    ~PosFramePool();
    PosFramePool(const PosFramePool&) = delete;
    PosFramePool& operator=(const PosFramePool&) = delete;

    // The network thread's side: one received part. The part type is not looked at, the frame type is.
    Outcome push(const uint8_t* part, size_t length, const FrameHeaderLayout& layout);

    // The callback thread's side: the queued frame, or null; it goes back through release().
    FrameEntry* takeForDelivery();
    void release(FrameEntry* entry);

private:
    uint32_t ownerId() const;

    const void* owner_;
    const Service* logObject_;
    KyvFrameData record_{};
    FrameEntry entry_{};
    // Guards the entry's state; the state says whether the entry waits in the queue.
    Mutex mutex_;
};

} // namespace Quor
