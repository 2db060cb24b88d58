#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "FrameEntry.h"
#include "QuorSDK.h"
#include "features/livePreview/PreviewCallbackStream.h"

namespace livetest {

using Media = Quor::PreviewCallbackStream::Media;

constexpr auto kPatience = std::chrono::seconds(20);

// What one callback call received.
struct Delivery {
    KyvHandle stream;
    KyvUserDefinedData userData;
    int sequence;
};

// Everything the recording callback receives, in order.
class Deliveries {
public:
    static Deliveries& instance();

    void add(const Delivery& delivery);
    bool waitForCount(size_t count);
    std::vector<Delivery> list();
    void clear();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Delivery> list_;
};

// A frame callback that records into Deliveries.
void recordingCallback(KyvHandle stream, KyvUserDefinedData userData, KyvFrameData* frame);

// A stream whose frames of every kind the test queues; takes that find none wait a millisecond, as the real
// ones do.
class FakePreviewStream : public Quor::PreviewCallbackStream {
public:
    explicit FakePreviewStream(KyvUserDefinedData userData, bool decodes = false);

    KyvHandle streamHandle() override { return this; }
    KyvUserDefinedData userData() const override { return userData_; }
    KyvPreviewFrameCallback callback(Media media) const override { return callbacks_[index(media)]; }
    bool carries(Media) const override { return true; }
    bool decodesVideo() const override { return decodes_; }
    const void* pictureProducer() const override { return &producerMark_; }
    void setVideoFrameSemaphore(Quor::Semaphore* semaphore) override { semaphore_ = semaphore; }
    Quor::FrameEntry* takeFrame(Media media) override;
    void releaseFrame(Media media, Quor::FrameEntry* entry) override;

    void setCallback(Media media, KyvPreviewFrameCallback callback) { callbacks_[index(media)] = callback; }
    // A frame of the sequence, queued in the stream; its entry lives as long as the stream.
    Quor::FrameEntry* queueFrame(Media media, int sequence, KyvUserDefinedData userData = nullptr);
    int released(Media media);
    Quor::Semaphore* videoFrameSemaphore() const { return semaphore_; }

private:
    static size_t index(Media media) { return static_cast<size_t>(media); }

    KyvUserDefinedData userData_;
    bool decodes_;
    char producerMark_ = 0;
    Quor::Semaphore* semaphore_ = nullptr;
    std::array<KyvPreviewFrameCallback, 3> callbacks_{};
    std::mutex mutex_;
    std::array<std::deque<Quor::FrameEntry*>, 3> queues_;
    std::deque<KyvFrameData> records_;
    std::deque<Quor::FrameEntry> entries_;
    std::array<int, 3> released_{};
};

// Polls the condition every millisecond; false when it is still not met after kPatience.
bool waitFor(const std::function<bool()>& condition);

} // namespace livetest
