/*
 * Stands in for a real preview stream and records what the frame callback is given. A test queues
 * frames per media kind, the code under test takes and releases them, and recordingCallback stores
 * each call in the shared Deliveries list. Tests wait on that list or on the release counts, since
 * frames may be handled on another thread.
 */
#include "FakePreviewStream.h"

#include <thread>

#include "WaitUntil.h"

namespace livetest {

Deliveries& Deliveries::instance() {
    static Deliveries deliveries;
    return deliveries;
}

void Deliveries::add(const Delivery& delivery) {
    std::lock_guard lock(mutex_);
    list_.push_back(delivery);
    changed_.notify_all();
}

// Counts all deliveries since the last clear, so earlier ones satisfy it at once. False means
// kPatience ran out first.
bool Deliveries::waitForCount(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return list_.size() >= count; });
}

std::vector<Delivery> Deliveries::list() {
    std::lock_guard lock(mutex_);
    return list_;
}

void Deliveries::clear() {
    std::lock_guard lock(mutex_);
    list_.clear();
}

void recordingCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame) {
    Deliveries::instance().add({stream, userData, frame->sequence});
}

FakePreviewStream::FakePreviewStream(KyvUserDefinedData userData, bool decodes)
    : userData_(userData), decodes_(decodes) {}

Quor::FrameEntry* FakePreviewStream::takeFrame(Media media) {
    {
        std::lock_guard lock(mutex_);
        auto& queue = queues_[index(media)];
        if (!queue.empty()) {
            Quor::FrameEntry* entry = queue.front();
            queue.pop_front();
            return entry;
        }
    }
    // Sleeps after the inner block has dropped the lock, so a test can queue a frame meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return nullptr;
}

// Frees and counts the entry but does not reuse it, so a test can still inspect its state.
void FakePreviewStream::releaseFrame(Media media, Quor::FrameEntry* entry) {
    std::lock_guard lock(mutex_);
    entry->state = Quor::FrameEntry::kFree;
    ++released_[index(media)];
}

// Records and entries sit in deques, where adding at the end leaves earlier elements in place. The
// pointers in the queue and in the entries therefore stay valid as more frames are queued.
Quor::FrameEntry* FakePreviewStream::queueFrame(Media media, int sequence, KyvUserDefinedData userData) {
    std::lock_guard lock(mutex_);
    KyvFrameData& record = records_.emplace_back();
    record.sequence = static_cast<uint8_t>(sequence);
    Quor::FrameEntry& entry = entries_.emplace_back();
    entry.record = &record;
    entry.userData = userData;
    entry.state = Quor::FrameEntry::kQueued;
    queues_[index(media)].push_back(&entry);
    return &entry;
}

int FakePreviewStream::released(Media media) {
    std::lock_guard lock(mutex_);
    return released_[index(media)];
}

bool waitFor(const std::function<bool()>& condition) {
    return testsupport::waitUntil(condition, kPatience);
}

} // namespace livetest
