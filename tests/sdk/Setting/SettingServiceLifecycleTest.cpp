/*
 * Drives a SettingService directly, without the exports or a recorder, and checks what opening,
 * closing and destroying it do to its calls and events. A test passes kComplete to onNotify
 * through notify(); the service calls handler, which appends the event to the global deliveries
 * under its mutex, and the test compares that list. SetUp clears the record before a test, since
 * the tests share it. The last test parks the handler on one thread and closes on another, then
 * reads the order in which the two ended.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "KyvCode.h"
#include "features/Setting/SettingService.h"

using Quor::SettingService;

namespace {

// Events in the order their handler calls ended; a format completion waits in the handler until released.
struct Deliveries {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int32_t> finished;
    bool holdCompletion = false;
    bool completionEntered = false;
    bool released = false;
};

Deliveries deliveries;

// Written by the test when a close has returned.
constexpr int32_t kClosed = -1;

// The wait gives up the mutex, so the test can read completionEntered and set released while the
// handler is parked. After 60 seconds it goes on even without a release. The event is stored after
// the wait, so a parked call is listed when it ends, not when it starts.
int32_t handler(KyvHandle, KyvHandle, int32_t event, void*, int32_t) {
    std::unique_lock lock(deliveries.mutex);
    if (event == KYVCODE_M_DEVICE_FORMAT_COMPLETE && deliveries.holdCompletion) {
        deliveries.completionEntered = true;
        deliveries.changed.notify_all();
        deliveries.changed.wait_for(lock, std::chrono::seconds(60), [] { return deliveries.released; });
    }
    deliveries.finished.push_back(event);
    deliveries.changed.notify_all();
    return 0;
}

// The address of a static int serves as the device: not null, but with no Device behind it, so
// these tests must keep to paths that do not read through the pointer.
Quor::Device* fakeDevice() {
    static int marker;
    return static_cast<Quor::Device*>(static_cast<void*>(&marker));
}

const std::string kComplete =
    "<Action name=\"8\" uid=\"20\"><Notify name=\"17\"><Item name=\"90\">100</Item></Notify></Action>";

void notify(SettingService& service) {
    service.onNotify(KYVCODE_M_NETWORK_HTTP_CONTENT, kComplete.c_str(),
                     static_cast<int32_t>(kComplete.size()));
}

class SettingServiceLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard lock(deliveries.mutex);
        deliveries.finished.clear();
        deliveries.holdCompletion = false;
        deliveries.completionEntered = false;
        deliveries.released = false;
    }
    // Returns a copy made under the lock, so the comparisons run without holding the mutex the
    // handler needs.
    std::vector<int32_t> finished() {
        std::lock_guard lock(deliveries.mutex);
        return deliveries.finished;
    }
};

} // namespace

TEST_F(SettingServiceLifecycle, WithoutItsPacketTheServiceAnswersNothing) {
    SettingService service(&handler, fakeDevice());
    SettingItem item{};
    const auto record = reinterpret_cast<intptr_t>(&item);
    EXPECT_EQ(0, service.control(2, 0, 1));
    EXPECT_EQ(0, service.setInfo(51, record, 0));
    EXPECT_EQ(0, service.getInfo(54, record, 0));
    notify(service);
    EXPECT_TRUE(finished().empty());

    EXPECT_EQ(1, service.openService());
    EXPECT_EQ(1, service.setInfo(51, record, 0));
    EXPECT_EQ(1, service.closeService());
    EXPECT_TRUE(finished().empty()) << "the settings kind has no close event";
    EXPECT_EQ(0, service.setInfo(51, record, 0));
    notify(service);
    EXPECT_TRUE(finished().empty()) << "a closed service hands no notification on";
}

TEST_F(SettingServiceLifecycle, DestroyingAnOpenServicePostsNothing) {
    {
        // The inner scope makes the destructor run, with the service still open, before the list
        // is checked.
        SettingService service(&handler, fakeDevice());
        ASSERT_EQ(1, service.openService());
    }
    EXPECT_TRUE(finished().empty()) << "4040006 belongs to the data search";
}

TEST_F(SettingServiceLifecycle, CloseWaitsForANotificationBeingHandled) {
    SettingService service(&handler, fakeDevice());
    ASSERT_EQ(1, service.openService());
    {
        std::lock_guard lock(deliveries.mutex);
        deliveries.holdCompletion = true;
    }
    std::thread worker([&] { notify(service); });
    {
        // Waits until the handler is entered: a close that came earlier would meet no notification
        // in progress, and the order would show nothing.
        std::unique_lock lock(deliveries.mutex);
        ASSERT_TRUE(deliveries.changed.wait_for(lock, std::chrono::seconds(60),
                                                [] { return deliveries.completionEntered; }));
    }
    std::thread closer([&] {
        service.closeService();
        // kClosed goes in once closeService has returned, so the completion followed by -1 means
        // that the close ended after the handler did.
        std::lock_guard lock(deliveries.mutex);
        deliveries.finished.push_back(kClosed);
    });
    {
        std::lock_guard lock(deliveries.mutex);
        deliveries.released = true;
    }
    deliveries.changed.notify_all();
    worker.join();
    closer.join();
    EXPECT_EQ((std::vector<int32_t>{KYVCODE_M_DEVICE_FORMAT_COMPLETE, kClosed}), finished());
}
