// What the camera setting page hands the renderer: frames of the preview stream as pictures or status images
// at the preview area's place in the setup area, the overlays of the preview scene in their slots, and the
// region image.
#include <QColor>
#include <QCoreApplication>
#include <QPolygon>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "CameraSettingPageFixture.h"
#include "FrameRecords.h"
#include "WaitWithEvents.h"
#include "setup/camera/UiCameraBaseTabWidget.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace camerasettingtest {
namespace {

using mainwindowtest::FrameRecord;


// Each test starts on the entered page of an advanced camera with its preview running and no
// recorded drawing.
class CameraSettingPreview : public CameraSettingPageFixture {
protected:
    void SetUp() override {
        CameraSettingPageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(enterListedCamera(kCamera, {"P", "AD"}));
        ASSERT_TRUE(page->isPreviewRunning());
        // Drops whatever entering the page drew, so that later counts cover just what the test
        // causes.
        drawing.clear();
    }

    // The callback is static and is handed no page here, so it has to find the current page
    // itself. It draws before it returns: the tests read the recorded calls straight afterwards,
    // without running events.
    static void deliver(FrameRecord& frame) { UiCameraSettingForm::frameCallback(nullptr, nullptr, frame.frame()); }

    // The cast is unchecked and relies on the page having put a UiCameraPreviewScene into its
    // preview widget.
    UiCameraPreviewScene* scene() const { return static_cast<UiCameraPreviewScene*>(previewWidget()->scene()); }

    // The slots of the region-content calls since the last clear.
    std::vector<int> slotsWritten() const {
        // Slots stay in the order they were written and repeats are kept, so a comparison also
        // checks order and count.
        std::vector<int> written;
        for (const RendererCall& call : drawing.regionContents()) {
            written.push_back(call.first);
        }
        return written;
    }
};

// One kind of frame and its expected result. A case with neither a status image nor a picture
// means the frame is dropped.
struct FrameCase {
    const char* name;
    std::function<FrameRecord()> make;
    // The status image drawn; nothing when the picture is drawn or nothing is.
    std::optional<int> statusImage;
    bool pictureDrawn;
};

// GoogleTest finds this by the argument's namespace and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const FrameCase& frame, std::ostream* out) {
    *out << frame.name;
}

class CameraSettingFrames : public CameraSettingPreview, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(CameraSettingFrames, AreDrawnAtThePreviewArea) {
    const FrameCase& kind = GetParam();
    FrameRecord frame = kind.make();
    deliver(frame);

    const std::vector<RendererCall> calls = drawing.calls();
    // A dropped frame leaves no call to examine, so the test ends here.
    if (!kind.statusImage && !kind.pictureDrawn) {
        EXPECT_TRUE(calls.empty());
        return;
    }
    // Must be an ASSERT, since front() on an empty vector is undefined.
    ASSERT_EQ(calls.size(), 1U);
    const RendererCall& call = calls.front();
    EXPECT_EQ(call.rect, expectedPreviewRect());
    EXPECT_FALSE(call.selected);
    EXPECT_TRUE(call.text.isEmpty());
    EXPECT_EQ(call.cell, 0);
    if (kind.pictureDrawn) {
        EXPECT_EQ(call.kind, RendererCall::Update);
        EXPECT_EQ(call.picture, frame.frame()->data);
        EXPECT_EQ(call.first, 704);
        EXPECT_EQ(call.second, 480);
    } else {
        EXPECT_EQ(call.kind, RendererCall::ErrorImage);
        EXPECT_EQ(call.first, *kind.statusImage);
    }
}

// In the four status cases the image is the code less 257, so 260 gives image 3. Image 2 comes
// from a picture frame marked as video loss, where the mark wins over the picture it carries. Case
// names become part of the test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CameraSettingFrames,
    ::testing::Values(
        FrameCase{"Disabled", [] { return FrameRecord::status(257); }, 0, false},
        FrameCase{"Display", [] { return FrameRecord::status(258); }, 1, false},
        FrameCase{"NoImage", [] { return FrameRecord::status(260); }, 3, false},
        FrameCase{"NoData", [] { return FrameRecord::status(261); }, 4, false},
        FrameCase{"VideoLoss", [] { return FrameRecord::picture(704, 480).videoLoss(); }, 2, false},
        FrameCase{"Picture", [] { return FrameRecord::picture(704, 480); }, std::nullopt, true},
        // A record that claims a byte more than it carries is dropped.
        FrameCase{"ShortPicture", [] { return FrameRecord::picture(704, 480).shortBy(1); }, std::nullopt, false},
        FrameCase{"PictureWithoutData", [] { return FrameRecord::status(KYV_FRAME_TYPE_KEY).size(704, 480); },
                  std::nullopt, false}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST_F(CameraSettingPreview, ThePreviewAreaFollowsTheSetupArea) {
    const QRect before = expectedPreviewRect();
    area->getScrollArea()->move(area->getScrollArea()->pos() + QPoint(11, 7));
    QCoreApplication::processEvents();
    // Makes sure the move really shifted the preview widget; otherwise the check on the drawn
    // rectangle would also pass with a place remembered from before the move.
    ASSERT_EQ(expectedPreviewRect(), before.translated(11, 7));

    FrameRecord frame = FrameRecord::picture(704, 480);
    deliver(frame);
    ASSERT_EQ(drawing.calls().size(), 1U);
    EXPECT_EQ(drawing.calls().front().rect, before.translated(11, 7));
}

TEST_F(CameraSettingPreview, AStatusImageIsRedrawnEverySecondWhileItLasts) {
    FrameRecord frame = FrameRecord::status(260);
    deliver(frame);
    drawing.clear();

    // Called directly in place of waiting for the timer. The last frame was status 260, so image 3
    // is drawn again although no new frame came.
    page->updatePreview();
    ASSERT_EQ(drawing.calls().size(), 1U);
    EXPECT_EQ(drawing.calls().front().kind, RendererCall::ErrorImage);
    EXPECT_EQ(drawing.calls().front().first, 3);

    FrameRecord picture = FrameRecord::picture(704, 480);
    deliver(picture);
    drawing.clear();
    // A picture ends the repeating: the tick has no status image left to draw, and the video draws
    // itself with the next frame.
    page->updatePreview();
    EXPECT_TRUE(drawing.calls().empty());
}

// The smart-stream tab shows the stream it edits; any tab after it shows the camera's own stream again, with
// its status images redrawn every second.
TEST_F(CameraSettingPreview, AfterTheSmartStreamTabThePreviewRunsOnTheCamerasStreamAgain) {
    page->setCurrentTab(6);
    page->onStreamIndexModified(1);
    // Shows that the preview did switch to stream 1, without which finding stream 0 later would
    // prove nothing.
    ASSERT_EQ(page->getPreview().previewInfo().streamNo, 1);

    page->setCurrentTab(0);

    EXPECT_TRUE(page->isPreviewRunning());
    EXPECT_EQ(page->getPreview().previewInfo().cameraUid, kCamera);
    EXPECT_EQ(page->getPreview().previewInfo().streamNo, 0);
    FrameRecord status = FrameRecord::status(260);
    deliver(status);
    // Cleared after the delivery, so the draw waited for below cannot be the one the frame itself
    // caused.
    drawing.clear();
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return !drawing.calls().empty(); }))
        << "the preview's timer draws the status image again";
}

// The page's preview start finds the recorder's preview service busy with another request (on the way back
// into setup the wall's streams stop on it): the start is tried again until it goes through.
class CameraSettingBusyPreviewService : public CameraSettingPageFixture {};

TEST_F(CameraSettingBusyPreviewService, ARefusedPreviewStartIsTriedAgain) {
    constexpr int kPreviewService = 1;
    // Holding the handle keeps the service busy. It is taken before the page is entered, which is
    // why this fixture does not derive from CameraSettingPreview, whose SetUp already enters the
    // page.
    ASSERT_NE(manager->getServiceHandle(recorder.dvrId, kPreviewService, true), nullptr);
    ASSERT_NO_FATAL_FAILURE(enterListedCamera(kCamera, {"P", "AD"}));
    // Running means that the page wants a preview, not that a stream is open: it is true here
    // while the stream handle is still null.
    ASSERT_TRUE(page->isPreviewRunning());
    EXPECT_EQ(page->getPreview().previewInfo().streamHandle, nullptr) << "refused while the service is busy";

    manager->returnServiceHandle(recorder.dvrId, kPreviewService);

    // The wait has to process events, because the retry happens later on this thread, after the
    // service has been given back.
    EXPECT_TRUE(testsupport::waitWithEvents(
        [&] { return page->getPreview().previewInfo().streamHandle != nullptr; }));
}

TEST_F(CameraSettingPreview, RectanglesGoToTheirSlots) {
    const QList<QVariant> colour{QColor(200, 0, 0)};
    // Rectangle 6 goes to slot 9, and slots 6 and 7 are written after it even though the list
    // holds a colour and no sub-rectangles.
    emit scene()->updateRect(6, QRect(10, 20, 30, 40), true, false, colour);
    EXPECT_EQ(slotsWritten(), (std::vector<int>{9, 6, 7}));
    const RendererCall zone = drawing.regionContents().front();
    EXPECT_TRUE(zone.item.visible);
    EXPECT_EQ(zone.item.param1.toRect(), QRect(10, 20, 30, 40));
    EXPECT_EQ(zone.item.param2.toUInt(), QColor(200, 0, 0).rgba());
    // QColor(200, 0, 0) is opaque, so rgba() and rgb() both give 0xffc80000.
    EXPECT_EQ(zone.item.param3.toUInt(), QColor(200, 0, 0).rgb());
    drawing.clear();

    // Rectangle 8 has slot 0 as its own, followed by the same pair 6 and 7.
    emit scene()->updateRect(8, QRect(1, 2, 3, 4), true, false, colour);
    EXPECT_EQ(slotsWritten(), (std::vector<int>{0, 6, 7}));
    drawing.clear();

    // No slot of its own, but the detection zone's two are written all the same.
    emit scene()->updateRect(12, QRect(1, 2, 3, 4), true, false, colour);
    EXPECT_EQ(slotsWritten(), (std::vector<int>{6, 7}));
    drawing.clear();

    // Rectangle 1 writes nothing, not even the pair that follows the others.
    emit scene()->updateRect(1, QRect(1, 2, 3, 4), true, false, {});
    EXPECT_TRUE(drawing.calls().empty());
}

TEST_F(CameraSettingPreview, AColourOnlyRectangleHidesTheSubRectangleSlots) {
    // The fourth argument asks for colour only. Slots 6 and 7 are still written, but as hidden,
    // because skipping them would leave sub-rectangles from an earlier call on the screen.
    emit scene()->updateRect(6, QRect(10, 20, 30, 40), true, true, {QColor(0, 200, 0)});
    const std::vector<RendererCall> written = drawing.regionContents();
    ASSERT_EQ(written.size(), 3U);
    EXPECT_TRUE(written[0].item.visible);
    EXPECT_EQ(written[1].first, 6);
    EXPECT_FALSE(written[1].item.visible);
    EXPECT_EQ(written[2].first, 7);
    EXPECT_FALSE(written[2].item.visible);
}

TEST_F(CameraSettingPreview, EightSubRectanglesAreSharedBetweenSlotsSixAndSeven) {
    QList<QVariant> values{QColor(0, 0, 200)};
    // Each rectangle's corner is its own number, so the checks can tell which one landed where.
    // Numbers 1 to 4 fill param2 to param5 of slot 6, and 5 to 8 the same params of slot 7; the
    // first and last of each group are checked.
    for (int index = 1; index <= 8; ++index) {
        values.append(QRect(index, index, 5, 5));
    }
    emit scene()->updateRect(6, QRect(0, 0, 100, 100), true, false, values);
    const std::vector<RendererCall> written = drawing.regionContents();
    ASSERT_EQ(written.size(), 3U);
    EXPECT_EQ(written[1].item.param1.toUInt(), QColor(0, 0, 200).rgb());
    EXPECT_EQ(written[1].item.param2.toRect(), QRect(1, 1, 5, 5));
    EXPECT_EQ(written[1].item.param5.toRect(), QRect(4, 4, 5, 5));
    EXPECT_EQ(written[2].item.param2.toRect(), QRect(5, 5, 5, 5));
    EXPECT_EQ(written[2].item.param5.toRect(), QRect(8, 8, 5, 5));
    EXPECT_TRUE(written[2].item.visible);
}

TEST_F(CameraSettingPreview, CrossLinesGoToSlotsTenAndElevenOnly) {
    const QPolygon line({QPoint(1, 1), QPoint(50, 50)});
    emit scene()->UpdateCrossLine(20, true, line, {QColor(1, 2, 3)});
    EXPECT_TRUE(drawing.calls().empty());

    emit scene()->UpdateCrossLine(21, true, line, {QColor(1, 2, 3)});
    emit scene()->UpdateCrossLine(22, false, line, {});
    const std::vector<RendererCall> written = drawing.regionContents();
    ASSERT_EQ(written.size(), 2U);
    EXPECT_EQ(written[0].first, 10);
    EXPECT_TRUE(written[0].item.visible);
    EXPECT_EQ(written[0].item.param1.value<QPolygon>(), line);
    EXPECT_EQ(written[0].item.param3.toUInt(), QColor(1, 2, 3).rgb());
    // The hidden line came with an empty colour list: its slot is still written, with param2 left
    // unset.
    EXPECT_EQ(written[1].first, 11);
    EXPECT_FALSE(written[1].item.param2.isValid());
}

TEST_F(CameraSettingPreview, HidingARegionImageThatIsNotShownDrawsNothing) {
    // Nothing was shown before, so there is no change and no redraw.
    page->setImageShown(false);
    EXPECT_EQ(drawing.count(), 0U);
}

TEST_F(CameraSettingPreview, ARegionImageThatCannotBeFetchedShowsTheCaptureFailedImage) {
    // The emulator has no picture for the camera.
    emit page->tabForm(0)->showImage(true);
    std::vector<RendererCall> calls = drawing.calls();
    // Searches the calls instead of expecting exactly one, as showing the image may draw other
    // things besides image 5.
    const auto failed = std::find_if(calls.begin(), calls.end(), [](const RendererCall& call) {
        return call.kind == RendererCall::ErrorImage && call.first == 5;
    });
    EXPECT_NE(failed, calls.end());
    EXPECT_EQ(page->tabForm(0)->getRegionImageData(), nullptr);
    drawing.clear();

    // While it is shown, frames draw the still picture's place instead of video.
    FrameRecord frame = FrameRecord::picture(704, 480);
    deliver(frame);
    calls = drawing.calls();
    // The frame holds a good picture, yet the single call draws image 5 again: the region image
    // takes precedence over the video.
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls.front().kind, RendererCall::ErrorImage);
    EXPECT_EQ(calls.front().first, 5);

    // A tab change returns to the live video.
    page->setCurrentTab(1);
    drawing.clear();
    // The same frame that was held back above is now drawn as a picture, so the tab change alone
    // made the difference.
    deliver(frame);
    ASSERT_EQ(drawing.calls().size(), 1U);
    EXPECT_EQ(drawing.calls().front().kind, RendererCall::Update);
}

TEST_F(CameraSettingPreview, NothingIsDrawnAfterThePageIsLeft) {
    // The page object still exists after this, so the silence below comes from leaving it and not
    // from its destruction.
    page->leavePage();
    drawing.clear();
    FrameRecord picture = FrameRecord::picture(704, 480);
    FrameRecord status = FrameRecord::status(260);
    deliver(picture);
    deliver(status);
    // Follows the status frame on purpose: had that frame been accepted, this tick would redraw
    // its image. The scene signal below then tries the overlay path.
    page->updatePreview();
    emit scene()->updateRect(6, QRect(10, 20, 30, 40), true, false, {QColor(200, 0, 0)});
    EXPECT_EQ(drawing.count(), 0U);
}

} // namespace
} // namespace camerasettingtest
