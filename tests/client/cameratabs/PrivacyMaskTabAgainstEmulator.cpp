// The privacy mask tab end to end. The emulator answers camera 0's privacy mask query with mask 1 on, names
// the camera's region picture of 1280 x 720 in its download folder and serves it; the tab asks for the
// picture as the camera setting page does.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "CameraTabAgainstEmulator.h"
#include "ModalBoxAnswerer.h"
#include "XmlPath.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "setup/camera/UiCameraPrivacyMaskForm.h"

namespace cameratabstest {
namespace {

constexpr int kPrivacyMaskBlock = 2120014;

class PrivacyMaskTabAgainstEmulator : public CameraTabAgainstEmulator {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            openWithRegionPicture({"--setting-reply", "74=2120014/0/38/index=0/type=50:1", "--setting-reply",
                                   "74=2120014/0/97/index=0/type=50/unit=4:1-320-180-640-360"},
                                  "cam0-1280-720.jpg"));
        form = new UiCameraPrivacyMaskForm(nullptr);
        tab.reset(form);
        form->setScene(&scene);
        fetchPictureOnRequest(*form);
        enter(*form);
    }

    UiCameraPreviewScene scene;
    UiCameraPrivacyMaskForm* form = nullptr;
};

TEST_F(PrivacyMaskTabAgainstEmulator, ASecondMaskCheckedAndAppliedIsWrittenBesideTheFirst) {
    ASSERT_TRUE(form->isEnabled());
    EXPECT_EQ(scene.getRegionRect(1), QRect(100, 75, 200, 150));
    const size_t before = blockRequestsOfCamera0(kPrivacyMaskBlock).size();
    auto* region2 = form->findChild<QCheckBox*>(QStringLiteral("region2Check"));
    QTest::mouseClick(region2, Qt::LeftButton, {}, QPoint(6, region2->height() / 2));
    ModalBoxAnswerer answerer;

    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);

    const std::vector<std::string> requests = blockRequestsOfCamera0(kPrivacyMaskBlock);
    ASSERT_EQ(requests.size(), before + 1);
    const std::string& written = requests.back();
    EXPECT_EQ(testsupport::xpathOf(written, "string(//Item[@name=38][@index=0])"), "1") << written;
    EXPECT_EQ(testsupport::xpathOf(written, "string(//Item[@name=38][@index=1])"), "1") << written;
    EXPECT_EQ(testsupport::xpathOf(written, "string(//Item[@name=97][@index=0])"), "1-320-180-640-360")
        << written;
    EXPECT_EQ(testsupport::xpathOf(written, "string(//Item[@name=97][@index=1])"), "2-160-72-160-120")
        << written;
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace cameratabstest
