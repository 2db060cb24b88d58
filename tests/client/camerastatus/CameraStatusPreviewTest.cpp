// The camera status page's preview of the selected camera, Detail, and what leaving the page stops.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CameraStatusPageFixture.h"
#include "FrameRecords.h"

namespace camerastatustest {
namespace {

using mainwindowtest::FrameRecord;

class CameraStatusPreview : public CameraStatusPageFixture {
protected:
    void SetUp() override {
        CameraStatusPageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(enterPage());
        selectRow(0);
        drawing.clear();
    }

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

TEST_F(CameraStatusPreview, DrawsAWholePictureAndDropsAShortOne) {
    FrameRecord whole = FrameRecord::picture(64, 48);
    deliver(whole);
    FrameRecord partial = FrameRecord::picture(64, 48).shortBy(16);
    deliver(partial);

    const auto calls = drawing.calls();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].kind, camerasettingtest::RendererCall::Update);
    EXPECT_EQ(calls[0].first, 64);
}

TEST_F(CameraStatusPreview, DetailStopsThePreviewAndOpensTheCamerasPage) {
    QSignalSpy opened(page.get(), &UiFormObject::changedSettingChildSignal);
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
    std::thread stream([&streaming] {
        FrameRecord frame = FrameRecord::picture(64, 48);
        while (streaming) {
            deliver(frame);
        }
    });
    page->leavePage();
    drawing.clear();
    QTest::qWait(20);
    streaming = false;
    stream.join();

    EXPECT_EQ(drawing.count(), 0U);
    EXPECT_FALSE(page->isPreviewRunning());
    EXPECT_FALSE(page->isStatusTimerActive());
}

} // namespace
} // namespace camerastatustest
