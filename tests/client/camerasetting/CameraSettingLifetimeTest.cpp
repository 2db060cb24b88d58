// The frame callback against pages that are entered, left and destroyed while a stream thread keeps calling
// it: nothing is drawn once leavePage has returned, and (under AddressSanitizer) no page is used after it
// went.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "CameraSettingPageFixture.h"
#include "FrameRecords.h"
#include "WaitUntil.h"

namespace camerasettingtest {
namespace {

constexpr int kRounds = 50;

// Calls the page's frame callback about 100 times a second with a picture until it is destroyed.
class FakeStreamThread {
public:
    FakeStreamThread() : thread([this] { run(); }) {}
    ~FakeStreamThread() {
        stopping = true;
        thread.join();
    }
    FakeStreamThread(const FakeStreamThread&) = delete;
    FakeStreamThread& operator=(const FakeStreamThread&) = delete;

    long delivered() const { return frames; }

private:
    void run() {
        mainwindowtest::FrameRecord picture = mainwindowtest::FrameRecord::picture(704, 480);
        while (!stopping) {
            UiCameraSettingForm::frameCallback(nullptr, nullptr, picture.frame());
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::atomic<bool> stopping{false};
    std::atomic<long> frames{0};
    std::thread thread;
};

TEST_F(CameraSettingPageFixture, PagesComeAndGoUnderARunningStream) {
    listCameras({{kCamera, {"P", "PL"}}}, {kCamera});
    FakeStreamThread stream;
    int drawnRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_NO_FATAL_FAILURE(makePage());
        enter(kCamera);
        const long before = stream.delivered();
        if (testsupport::waitUntil([&] { return stream.delivered() > before + 1; })) {
            drawnRounds += drawing.count() > 0 ? 1 : 0;
        }

        page->leavePage();
        drawing.clear();
        const long left = stream.delivered();
        ASSERT_TRUE(testsupport::waitUntil([&] { return stream.delivered() > left + 2; }));
        EXPECT_EQ(drawing.count(), 0U) << "round " << round;

        page.reset();
    }
    // The stream drew on the entered pages.
    EXPECT_GT(drawnRounds, 0);
}

} // namespace
} // namespace camerasettingtest
