// The video analytics tab end to end. The emulator answers camera 0's mode query with "Missing Object" and
// its missing object query with a block of zeros, names the camera's region picture of 800 x 600 in its
// download folder and serves it; the tab asks for the picture as the camera setting page does.
#include <QComboBox>

#include "CameraTabAgainstEmulator.h"
#include "ModalBoxAnswerer.h"
#include "XmlPath.h"
#include "setup/camera/UiCameraIvaForm.h"
#include "setup/camera/UiCameraPreviewScene.h"

namespace cameratabstest {
namespace {

constexpr int kModeBlock = 2140001;
constexpr int kMissingObjectBlock = 2140004;
// The Request names of the writes of those blocks.
constexpr int kModeWrite = 103;
constexpr int kMissingObjectWrite = 105;

class IvaTabAgainstEmulator : public CameraTabAgainstEmulator {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(openWithRegionPicture(
            {"--setting-reply", "97=2140001/0/65/type=113:4", "--setting-reply", "99=2140004/0/38/type=151:0",
             "--setting-reply", "99=2140004/0/38/type=149:0", "--setting-reply", "99=2140004/0/102:0",
             "--setting-reply", "99=2140004/0/54/type=87:0", "--setting-reply", "99=2140004/0/54/type=72:0",
             "--setting-reply", "99=2140004/0/97/type=148/unit=4:0-0-0-0-0"},
            "cam0-800-600.jpg"));
        capability->setFilePath(QStringLiteral(CAMERA_TABS_DATA "/IvaTab.xml"));
        form = new UiCameraIvaForm(nullptr);
        tab.reset(form);
        form->setScene(&scene);
        fetchPictureOnRequest(*form);
        enter(*form);
    }

    // The settings requests that write that block of camera 0.
    std::vector<std::string> writesOf(int block, int requestName) const {
        std::vector<std::string> writes;
        for (const std::string& body : blockRequestsOfCamera0(block)) {
            const std::string request = "count(/Action/Request[@name=" + std::to_string(requestName) +
                                        "][@group=" + std::to_string(block) + "])";
            if (testsupport::xpathOf(body, request) != "0") {
                writes.push_back(body);
            }
        }
        return writes;
    }

    UiCameraPreviewScene scene;
    UiCameraIvaForm* form = nullptr;
};

TEST_F(IvaTabAgainstEmulator, ApplyWritesTheMissingObjectBlockSwitchedOnAndNotTheMode) {
    ASSERT_TRUE(form->isEnabled());
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("ivaTypeCombo"))->currentText(), "Missing Object");
    EXPECT_EQ(scene.getRegionRect(1), QRect(0, 0, 50, 50));
    ModalBoxAnswerer answerer;

    form->onApplyButtonClicked();

    const std::vector<std::string> writes = writesOf(kMissingObjectBlock, kMissingObjectWrite);
    ASSERT_EQ(writes.size(), 1u);
    const std::string& written = writes.front();
    EXPECT_EQ(testsupport::xpathOf(written, "string(//Item[@name=38][@type=149])"), "1") << written;
    EXPECT_EQ(testsupport::xpathOf(written, "string(//Item[@name=97][@type=148])"), "0-0-0-100-100")
        << written;
    EXPECT_TRUE(writesOf(kModeBlock, kModeWrite).empty());
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace cameratabstest
