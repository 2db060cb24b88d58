/*
 * Hands a live stream's POS frames from the network side to the callback thread through one entry.
 * push checks and stores a frame, marks the entry queued and posts the POS announcement;
 * takeForDelivery moves it on to delivering, and release sets it free for the next push. The mutex
 * covers the checks and changes of state, not the storing of the frame.
 */
#include "PosFramePool.h"

#include <mutex>

#include "FrameHeaderReader.h"
#include "PreviewFrame.h"
#include "PreviewFrameAnnouncement.h"
#include "SdkLog.h"
#include "Utility.h"
#include "generic/http_Socket/Semaphore.h"

namespace Quor {

PosFramePool::PosFramePool(const void* owner, const Service* logObject)
    : owner_(owner), logObject_(logObject) {
    entry_.record = &record_;
}

PosFramePool::~PosFramePool() {
    PreviewFrame::releaseBuffer(entry_.buffer, entry_.capacity);
}

uint32_t PosFramePool::ownerId() const {
    return traceId(owner_);
}

PosFramePool::Outcome PosFramePool::push(const uint8_t* part, size_t length,
                                         const FrameHeaderLayout& layout) {
    {
        std::lock_guard lock(mutex_);
        // The entry stays kFree while it is being filled, so takeForDelivery passes it over and a
        // failed push leaves it usable; this counts on one pushing thread at a time.
        if (entry_.state != FrameEntry::kFree)
            return Outcome::kBusy;
    }
    FrameHeaderReader frame(part, length, layout);
    if (frame.frameType() != KYV_FRAME_TYPE_POS)
        return Outcome::kWrongType;
    if (!frame.isValid()) {
        SDK_LOG(1, logObject_, "posPacket(%08X) : < get wrong data frame size of P frame >", ownerId());
        return Outcome::kWrongSize;
    }
    if (entry_.buffer != nullptr && entry_.capacity < frame.dataSize())
        SDK_LOG(1, logObject_,
                "posPacket(%08X) : < delete pos frame buffer, ready to realloc more large buffer >",
                ownerId());
    if (PreviewFrame::store(part, length, layout, FrameEntry::Kind::kPos, entry_) !=
        PreviewFrame::Result::kStored) {
        SDK_LOG(1, logObject_, "posPacket(%08X) : < P : Memory Buffer Allocate Failed >", ownerId());
        return Outcome::kNoMemory;
    }
    {
        std::lock_guard lock(mutex_);
        entry_.state = FrameEntry::kQueued;
    }
    // Posted after the state is set, so that the woken thread finds the frame queued.
    PreviewFrameAnnouncement::of(PreviewCallbackStream::Media::kPos).post();
    return Outcome::kQueued;
}

FrameEntry* PosFramePool::takeForDelivery() {
    std::lock_guard lock(mutex_);
    if (entry_.state != FrameEntry::kQueued)
        return nullptr;
    entry_.state = FrameEntry::kDelivering;
    return &entry_;
}

void PosFramePool::release(FrameEntry* entry) {
    // Null or an entry of another pool changes nothing.
    if (entry != &entry_)
        return;
    std::lock_guard lock(mutex_);
    entry_.state = FrameEntry::kFree;
}

} // namespace Quor
