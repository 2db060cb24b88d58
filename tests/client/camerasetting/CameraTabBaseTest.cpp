// The tab base's conversion of region rectangles between a camera's picture and the 400 x 300 preview scene,
// on a tab form of the camera setting page.
#include <gtest/gtest.h>

#include <string>

#include "CameraSettingPageFixture.h"
#include "RecordingTabForm.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace camerasettingtest {
namespace {

// The rectangles are built from corner points, so right and bottom belong to them: (100, 75) to
// (299, 224) is 200 x 150 scene units.
struct RegionCase {
    const char* name;
    QSize picture;
    QRect inPicture;
    QRect inScene;
};

void PrintTo(const RegionCase& region, std::ostream* out) {
    *out << region.name;
}

class CameraTabRegions : public CameraSettingPageFixture, public ::testing::WithParamInterface<RegionCase> {
protected:
    // A fatal failure in makePage ends the set-up here, and googletest then skips the test body,
    // so form() is not called without a page.
    void SetUp() override {
        CameraSettingPageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(makePage());
    }

    UiCameraBaseTabWidget* form() const { return page->tabForm(5); }
    UiCameraPreviewScene* scene() const { return form()->getScene(); }
};

// The way back starts from the scene's whole units, so a case passes only if rounding loses no
// picture pixel.
TEST_P(CameraTabRegions, GoIntoTheSceneAndBack) {
    const RegionCase& region = GetParam();
    const QRect& from = region.inPicture;
    form()->setRegionRect(1, from.left(), from.top(), from.right(), from.bottom(), region.picture.width(),
                          region.picture.height());
    EXPECT_EQ(scene()->getRegionRect(1), region.inScene);
    EXPECT_EQ(form()->getRegionRectInImage(1, region.picture.width(), region.picture.height()), region.inPicture);
}

// In Centre the left edge 176 becomes 176 * 400 / 704 = 100 and the width 352 becomes 200, which
// puts the inclusive right edge at 299.
INSTANTIATE_TEST_SUITE_P(
    Pictures, CameraTabRegions,
    ::testing::Values(
        RegionCase{"Centre", QSize(704, 480), QRect(QPoint(176, 120), QPoint(527, 359)),
                   QRect(QPoint(100, 75), QPoint(299, 224))},
        RegionCase{"WholeFullHd", QSize(1920, 1080), QRect(QPoint(0, 0), QPoint(1919, 1079)),
                   QRect(QPoint(0, 0), QPoint(399, 299))},
        // 4 x 3 picture pixels to 100 x 100 scene units and back.
        RegionCase{"Tiny", QSize(16, 9), QRect(QPoint(4, 3), QPoint(7, 5)), QRect(QPoint(100, 100), QPoint(199, 199))}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

// One call has no width and the other no height. At 704 x 480 the same corners would give (100,
// 75) to (299, 224), so a region that was changed could not pass for the kept one.
TEST_F(CameraTabRegions, APictureWithoutWidthOrHeightLeavesTheRegion) {
    const QRect kept(QPoint(10, 20), QPoint(59, 69));
    scene()->setRegionRect(2, kept);
    form()->setRegionRect(2, 176, 120, 527, 359, 0, 480);
    form()->setRegionRect(2, 176, 120, 527, 359, 704, 0);
    EXPECT_EQ(scene()->getRegionRect(2), kept);
}

// With neither page nor scene, setting a region has to be harmless, reading one gives an empty
// rectangle and the camera index is -1.
TEST(CameraTabBase, WithoutASceneRegionsAreEmpty) {
    QStringList calls;
    RecordingTabForm form(1, nullptr, &calls);
    form.setScene(nullptr);
    form.setRegionRect(1, 0, 0, 10, 10, 704, 480);
    EXPECT_TRUE(form.getRegionRectInImage(1, 704, 480).isEmpty());
    EXPECT_EQ(form.getScene(), nullptr);
    EXPECT_EQ(form.getCameraIndex(), -1);
}

} // namespace
} // namespace camerasettingtest
