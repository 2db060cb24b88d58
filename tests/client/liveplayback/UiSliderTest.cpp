// The instant playback bar's time slider on its own: a press anywhere on the groove takes the handle there,
// and the part left of the handle shows the fill image.
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "preview_playback/UiSlider.h"

namespace liveplaybacktest {
namespace {

// 100 pixels of travel between the groove's margins.
constexpr int kWidth = 108;
constexpr int kHeight = 24;
// The widget's grabbed pixels are compared with this colour exactly; saving the image as PNG loses
// nothing.
const QRgb kFill = qRgb(250, 20, 20);

class SliderTest : public ::testing::Test {
protected:
    // The fixed size makes the pixel positions in the tests map directly to slider values.
    void SetUp() override {
        slider.setFixedSize(kWidth, kHeight);
        slider.show();
    }

    UiSlider slider;
};

TEST_F(SliderTest, RunsFromZeroTo1000WithoutTracking) {
    EXPECT_EQ(slider.orientation(), Qt::Horizontal);
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 1000);
    EXPECT_EQ(slider.getRange(), 1000);
    EXPECT_FALSE(slider.hasTracking());
}

TEST_F(SliderTest, APressOnTheGrooveTakesTheHandleThereAndTheReleaseSetsTheValue) {
    struct Row {
        int x;
        int value;
    };
    // The value is (x - 4) * 10, held within 0 to 1000: x = 79 gives 750, x = 1 would give -30 and
    // becomes 0, x = 107 would give 1030 and becomes 1000.
    const Row rows[] = {{54, 500}, {4, 0}, {104, 1000}, {79, 750}, {1, 0}, {107, 1000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        // Starts away from the target, or the release would change nothing and valueChanged would
        // not fire. The spies are made afterwards, so this change is not counted.
        slider.setValue(row.value == 500 ? 0 : 500);
        QSignalSpy changes(&slider, &QSlider::valueChanged);
        QSignalSpy presses(&slider, &QSlider::sliderPressed);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(row.x, kHeight / 2));
        EXPECT_EQ(presses.count(), 1) << "the handle is under the pointer, so a drag starts";
        // Without tracking, the press moves sliderPosition() while value() waits for the release.
        EXPECT_EQ(slider.sliderPosition(), row.value);
        EXPECT_EQ(changes.count(), 0) << "nothing before the release";
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(row.x, kHeight / 2));
        EXPECT_EQ(slider.value(), row.value);
        EXPECT_EQ(changes.count(), 1);
    }
}

TEST_F(SliderTest, ThePlayedPartShowsTheLeftOfTheFillImage) {
    const testsupport::ScratchFolder folder;
    const QString path = QString::fromStdString(folder.path()) + "/fill.png";
    QImage image(400, 6, QImage::Format_RGB32);
    image.fill(kFill);
    ASSERT_TRUE(image.save(path));
    slider.setBackgroundImage(path);

    // Counts the columns whose pixel on the middle row has exactly the fill colour.
    const auto filledColumns = [this] {
        const QImage shown = slider.grab().toImage();
        int columns = 0;
        for (int x = 0; x < shown.width(); ++x) {
            columns += shown.pixel(x, kHeight / 2) == kFill ? 1 : 0;
        }
        return columns;
    };
    slider.setSliderPosition(0);
    EXPECT_EQ(filledColumns(), 0);
    slider.setSliderPosition(500);
    // Half of the 100 pixels of travel, which makes columns 4 to 53.
    EXPECT_EQ(filledColumns(), 50);
    const QImage shown = slider.grab().toImage();
    // The fill begins right after the four-pixel margin: column 4 has it, column 3 does not.
    EXPECT_EQ(shown.pixel(4, kHeight / 2), kFill);
    EXPECT_NE(shown.pixel(3, kHeight / 2), kFill);
}

} // namespace
} // namespace liveplaybacktest
