// SDK notifications of a connected recorder relayed as the manager's signal on the SDK's thread, and the
// IP-camera search callback with its result buffers.
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "WaitUntil.h"
#include "core/DVRConnectManagerIpCamSearchCallback.h"
#include "core/IpCamSearchBuffers.h"
#include "core/ServiceNumbers.h"

namespace managertest {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIpCamSearchService = 12;
constexpr int32_t kSettingsClassUid = 6;
// Bound to the alive check's handle and expected back as the relayed value.
constexpr int32_t kBoundCode = 4711;
constexpr int32_t kSearchEvent = 4120001;

// One relayed signal as its receiver saw it. The text is copied during the signal, because the
// data pointer is kept merely for comparing addresses and may not be readable later.
struct Relayed {
    QUuid recorder;
    int service = 0;
    KyvCode event = 0;
    void* data = nullptr;
    intptr_t value = 0;
    std::string text;
    Qt::HANDLE thread = nullptr;
    Clock::time_point at;
};

// Records each relayed notification with the thread and time of its arrival, on top of a manager
// already connected to recorder a.
class NotificationRelay : public ConnectedRecorderFixture {
protected:
    void SetUp() override {
        ConnectedRecorderFixture::SetUp();
        // A failed assertion in the base SetUp() leaves just that function, and the manager may
        // then be null, so the connect below must not be reached.
        if (HasFatalFailure()) {
            return;
        }
        // A direct connection runs this on the emitting thread: the thread id is then the
        // emitter's, and the data is read while the signal is still under way.
        QObject::connect(
            manager, &DVRConnectManager::receivedNotifciation, manager,
            [this](QUuid recorder, int service, KyvCode event, void* data, void* value) {
                // The data is read as a string for the settings service alone; an IP-camera search
                // passes an IpCamSearchResult there.
                const bool isText = service == kSettingsService && data != nullptr;
                std::lock_guard lock(mutex_);
                relayed_.push_back({recorder, service, event, data, reinterpret_cast<intptr_t>(value),
                                    isText ? std::string(static_cast<const char*>(data)) : std::string(),
                                    QThread::currentThreadId(), Clock::now()});
            },
            Qt::DirectConnection);
    }
    // The buffers' in-use marks outlast the manager, so they are all cleared here; otherwise the
    // next test would find fewer free buffers and other indexes.
    void TearDown() override {
        for (int index = 0; index < kIpCamSearchBufferCount; ++index) {
            setIpCamSearchBufferUsed(index, 0);
        }
        ManagerFixture::TearDown();
    }

    std::vector<Relayed> relayed() const {
        std::lock_guard lock(mutex_);
        return relayed_;
    }
    // Returns as soon as enough have come, so it does not show that no more follow; a test that
    // needs this waits on and checks the size.
    bool waitForRelayed(size_t count) const {
        return testsupport::waitUntil([&] { return relayed().size() >= count; }, std::chrono::seconds(30),
                                      std::chrono::milliseconds(5));
    }
    KyvHandle deviceOfA() const { return entry(a.dvrId).handles[0].handle; }

private:
    mutable std::mutex mutex_;
    std::vector<Relayed> relayed_;
};

std::string notification(int32_t uid, const std::string& section) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"8\" uid=\"" + std::to_string(uid) + "\">" +
           section + "</Action>";
}

TEST_F(NotificationRelay, ARecordersNotificationArrivesOnceOnTheSdksThread) {
    // The first settings service of the device, the alive check's, takes notifications sent to the class.
    ASSERT_EQ(kyvControl(entry(a.dvrId).aliveHandle, 2, 0, kBoundCode), 1);
    ASSERT_TRUE(
        emulator.pushNotify(notification(kSettingsClassUid, "<Notify name=\"17\"><Item name=\"90\">100</Item></Notify>")));
    ASSERT_TRUE(waitForRelayed(1));
    // Leaves time for a second relay of the same notification, which the size check below would
    // then catch.
    QThread::msleep(300);

    const std::vector<Relayed> all = relayed();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].recorder, a.dvrId);
    EXPECT_EQ(all[0].service, kSettingsService);
    EXPECT_EQ(all[0].event, KYVCODE_M_DEVICE_FORMAT_COMPLETE);
    // The text of the Item element arrives as the data, and the code bound above as the value.
    EXPECT_EQ(all[0].text, "100");
    EXPECT_EQ(all[0].value, kBoundCode);
    // Atomic: the blocking call's hand-back happens inside Qt, where ThreadSanitizer does not see it.
    std::atomic<Qt::HANDLE> managerThread{nullptr};
    // Runs in the manager's thread and blocks until done, so it needs that thread's event loop
    // running and must be called from another thread.
    QMetaObject::invokeMethod(
        manager, [&managerThread] { managerThread = QThread::currentThreadId(); }, Qt::BlockingQueuedConnection);
    // Neither the test's thread nor the manager's, which leaves the SDK's.
    EXPECT_NE(all[0].thread, QThread::currentThreadId());
    EXPECT_NE(all[0].thread, managerThread.load());
}

// Calls the relay directly on the test's thread. With the direct connection each result is in the
// list when the call returns, so no waiting is needed.
TEST_F(NotificationRelay, AnUnknownDeviceIsRelayedWithTheNullRecorderAndNothingAfterClose) {
    int unknown = 0;
    // The address of a local variable serves as a handle that belongs to no recorder.
    DVRConnectManager::relayNotification(3, &unknown, nullptr, 4000001, nullptr, 7);
    ASSERT_EQ(relayed().size(), 1u);
    EXPECT_TRUE(relayed()[0].recorder.isNull());
    EXPECT_EQ(relayed()[0].service, 3);
    EXPECT_EQ(relayed()[0].value, 7);

    // Fetched before the close, so the second call names a device the manager knew and the silence
    // comes from the close, not from an unknown handle.
    const KyvHandle device = deviceOfA();
    manager->close();
    DVRConnectManager::relayNotification(3, device, nullptr, 4000001, nullptr, 8);
    EXPECT_EQ(relayed().size(), 1u);
}

IpCamSearchResult camera(const char* address) {
    // Zeroed first, and strncpy() is kept one byte short of the array, so the address stays
    // terminated whatever its length.
    IpCamSearchResult record{};
    std::strncpy(record.address, address, sizeof record.address - 1);
    record.port = 80;
    return record;
}

// One call has an empty result and the other a null one; between them they give a single relay,
// with null data and value 0.
TEST_F(NotificationRelay, AnIpCameraSearchWithoutResultsIsRelayedOnceWithoutData) {
    KyvSearchedIpCamResult found{};
    DVRConnectManagerIpCamSearchCallback(deviceOfA(), nullptr, kSearchEvent, &found, 0);
    DVRConnectManagerIpCamSearchCallback(deviceOfA(), nullptr, kSearchEvent, nullptr, 0);

    const std::vector<Relayed> all = relayed();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].recorder, a.dvrId);
    EXPECT_EQ(all[0].service, kIpCamSearchService);
    EXPECT_EQ(all[0].event, kSearchEvent);
    EXPECT_EQ(all[0].data, nullptr);
    EXPECT_EQ(all[0].value, 0);
}

// The callback returns after all three are relayed, so the list is read without waiting. The value
// is the index of the buffer that the data points to, which is how a receiver knows which one to
// free.
TEST_F(NotificationRelay, EachFoundCameraGoesOutInABufferOfItsOwn50MsApart) {
    std::vector<IpCamSearchResult> cameras{camera("10.0.0.5"), camera("10.0.0.6"), camera("10.0.0.7")};
    KyvSearchedIpCamResult found{0, 3, cameras.data()};
    DVRConnectManagerIpCamSearchCallback(deviceOfA(), nullptr, kSearchEvent, &found, 0);

    const std::vector<Relayed> all = relayed();
    ASSERT_EQ(all.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].service, kIpCamSearchService);
        EXPECT_EQ(all[i].data, ipCamSearchBuffer(static_cast<int>(all[i].value)));
        EXPECT_EQ(std::memcmp(all[i].data, &cameras[i], sizeof(IpCamSearchResult)), 0);
        if (i > 0) {
            // Measured between arrivals: three cameras take at least 100 ms from first to last.
            EXPECT_GE(all[i].at - all[i - 1].at, std::chrono::milliseconds(50));
            EXPECT_NE(all[i].value, all[i - 1].value);
        }
    }
    // All three stay in use until their receiver frees them.
    void* next = nullptr;
    // Indexes 0 to 2 are still taken, so the next free one is 3.
    EXPECT_EQ(acquireIpCamSearchBuffer(&next), 3);
}

TEST_F(NotificationRelay, WithTheBuffersNearlyAllInUseTheCameraWithoutOneIsDropped) {
    for (int index = 0; index < kIpCamSearchBufferCount - 2; ++index) {
        setIpCamSearchBufferUsed(index, 1);
    }
    std::vector<IpCamSearchResult> cameras{camera("10.0.0.5"), camera("10.0.0.6"), camera("10.0.0.7")};
    KyvSearchedIpCamResult found{0, 3, cameras.data()};
    DVRConnectManagerIpCamSearchCallback(deviceOfA(), nullptr, kSearchEvent, &found, 0);

    const std::vector<Relayed> all = relayed();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].value, kIpCamSearchBufferCount - 2);
    EXPECT_EQ(all[1].value, kIpCamSearchBufferCount - 1);
    EXPECT_STREQ(static_cast<const IpCamSearchResult*>(all[1].data)->address, "10.0.0.6");
    void* none = nullptr;
    // With every buffer in use the index is -1 and the pointer stays null.
    EXPECT_EQ(acquireIpCamSearchBuffer(&none), -1);
    EXPECT_EQ(none, nullptr);
}

} // namespace
} // namespace managertest
