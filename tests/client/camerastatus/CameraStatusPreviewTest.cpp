// The camera status page's preview of the selected camera, Detail, and what leaving the page stops.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "CameraStatusPageFixture.h"
#include "FrameRecords.h"
#include "RecorderEmulatorProcess.h"
#include "WaitWithEvents.h"

namespace camerastatustest {
namespace {

using mainwindowtest::FrameRecord;

// Frames are handed straight to the page's static callback, and the tests read back the draws that
// a recording renderer noted. Before each test the page is entered, row 0 is selected so that a
// preview runs, and the renderer is cleared last, so earlier draws do not count. Other tests use
// real clicks and watch the emulator's request record, a signal or a streaming thread.
class CameraStatusPreview : public CameraStatusPageFixture {
protected:
    void SetUp() override {
        CameraStatusPageFixture::SetUp();
        // A fatal assertion returns only from enterPage itself, so the macro ends SetUp too before
        // selectRow could run on a page that was not made.
        ASSERT_NO_FATAL_FAILURE(enterPage());
        selectRow(0);
        drawing.clear();
    }

    // The first two arguments are null, so the callback has to find the page and its preview
    // without their help.
    static void deliver(FrameRecord& frame) { UiCameraStatusForm::previewFrameCallback(nullptr, nullptr, frame.frame()); }
};

TEST_F(CameraStatusPreview, SelectingARowPreviewsItsCameraAndDrawsStatusFramesAtThePreviewWidget) {
    EXPECT_TRUE(page->isPreviewRunning());
    EXPECT_EQ(page->getPreview().previewInfo().cameraUid, kFirstCameraId);

    FrameRecord frame = FrameRecord::status(261);
    deliver(frame);
    const auto calls = drawing.calls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].kind, camerasettingtest::RendererCall::ErrorImage);
    EXPECT_EQ(calls[0].first, 4);
    EXPECT_EQ(calls[0].rect, expectedPreviewRect());
    EXPECT_EQ(calls[0].rect.size(), QSize(240, 180));
}

// A click on a row starts one preview of its camera: one request for the camera's media list.
TEST_F(CameraStatusPreview, ARowClickPreviewsItsCameraOnce) {
    // Row 4 is camera id 14, so the request sought begins with "GET /Quor/PV/list/14.m3u8".
    const std::string listRequest = "GET /Quor/PV/list/" + std::to_string(kFirstCameraId + 4) + ".m3u8";
    const auto listRequests = [&] {
        int count = 0;
        for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath("a"))) {
            count += request.rfind(listRequest, 0) == 0 ? 1 : 0;
        }
        return count;
    };
    QTableWidget* cameras = table();
    const QRect row = cameras->visualItemRect(cameras->item(4, 0));

    QTest::mouseClick(cameras->viewport(), Qt::LeftButton, {}, row.center());

    EXPECT_EQ(page->getPreview().previewInfo().cameraUid, kFirstCameraId + 4);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return listRequests() >= 1; }));
    // Waiting only for the first request would miss a second one sent a moment later, so events
    // run for another half second before the count must still be 1.
    testsupport::handleEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(listRequests(), 1);
}

TEST_F(CameraStatusPreview, DrawsAWholePictureAndDropsAShortOne) {
    FrameRecord whole = FrameRecord::picture(64, 48);
    deliver(whole);
    // The second frame lacks 16 of its bytes or units of length and must leave no call, so the
    // single call below is the whole picture's.
    FrameRecord partial = FrameRecord::picture(64, 48).shortBy(16);
    deliver(partial);

    const auto calls = drawing.calls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].kind, camerasettingtest::RendererCall::Update);
    EXPECT_EQ(calls[0].first, 64);
}

TEST_F(CameraStatusPreview, DetailStopsThePreviewAndOpensTheCamerasPage) {
    QSignalSpy opened(page.get(), &UiFormObject::changedSettingChildSignal);
    // The cell holds a container widget with the button inside, so the button is looked up as its
    // child.
    auto* detail = table()->cellWidget(5, 8)->findChild<QPushButton*>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->text(), "Detail");
    QTest::mouseClick(detail, Qt::LeftButton);

    EXPECT_FALSE(page->isPreviewRunning());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.front().at(0).toInt(), 5);
    EXPECT_EQ(opened.front().at(1).toInt(), 0);
}

TEST_F(CameraStatusPreview, AfterLeavingAStreamThatGoesOnDrawsNothingAndTheStatusTimerStops) {
    std::atomic<bool> streaming{true};
    // The stream runs on its own thread while the page is left, as frames can still arrive then.
    std::thread stream([&streaming] {
        FrameRecord frame = FrameRecord::picture(64, 48);
        while (streaming) {
            deliver(frame);
        }
    });
    page->leavePage();
    // Pictures drawn before leaving are allowed and dropped here. A draw still under way when
    // leavePage returned would land after this clear and fail the test.
    drawing.clear();
    QTest::qWait(20);
    streaming = false;
    // The thread uses the local flag by reference, so it has to end before the test does, and the
    // draw count is final only after the join.
    stream.join();

    EXPECT_EQ(drawing.count(), 0U);
    EXPECT_FALSE(page->isPreviewRunning());
    EXPECT_FALSE(page->isStatusTimerActive());
}

} // namespace
} // namespace camerastatustest
