// The sensor tab end to end. The emulator's store holds camera 0 "Porch" with its sensors "Door" and
// "Window"; the tab renames the first and the store is read back.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "CameraTabAgainstEmulator.h"
#include "ModalBoxAnswerer.h"
#include "SetupDialogKeys.h"
#include "setup/camera/UiCameraSensorForm.h"

namespace cameratabstest {
namespace {

// The sensors' points and names, the first of the two entries the sensor block goes to.
constexpr int kSensorPoints = 2121001;

class SensorTabAgainstEmulator : public CameraTabAgainstEmulator {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open({"--setting-file", CAMERA_TABS_DATA "/SensorRecorder.txt"}));
        form = new UiCameraSensorForm(nullptr);
        tab.reset(form);
        enter(*form);
    }

    QLineEdit* name() const { return form->findChild<QLineEdit*>(QStringLiteral("sensorNameEdit")); }
    QComboBox* sensors() const { return form->findChild<QComboBox*>(QStringLiteral("sensorCombo")); }

    ::testing::AssertionResult stored(const std::string& line) const {
        const std::vector<std::string> lines = emulator->settingStoreLines();
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) {
            return ::testing::AssertionSuccess();
        }
        ::testing::AssertionResult missing = ::testing::AssertionFailure() << line << " is not among:";
        for (const std::string& each : lines) {
            missing << "\n  " << each;
        }
        return missing;
    }

    UiCameraSensorForm* form = nullptr;
};

TEST_F(SensorTabAgainstEmulator, ASensorRenamedAndAppliedIsStoredAndReadBack) {
    ASSERT_TRUE(form->isEnabled());
    ASSERT_EQ(sensors()->count(), 4);
    EXPECT_EQ(name()->text(), "Door");
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("contentCameraEdit"))->text(), "Porch");
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("contentModelEdit"))->text(), "M1");
    sensors()->setCurrentIndex(1);
    EXPECT_EQ(name()->text(), "Window");
    sensors()->setCurrentIndex(0);
    setuptest::retypeByKeys(name(), "Gate");
    const size_t before = blockRequestsOfCamera0(kSensorPoints).size();
    ModalBoxAnswerer answerer;

    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);

    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
    EXPECT_EQ(blockRequestsOfCamera0(kSensorPoints).size(), before + 1);
    EXPECT_TRUE(stored("2121001/0/69/index=0:Gate"));
    EXPECT_TRUE(stored("2121001/0/69/index=1:Window"));
    // Cancel reads the block from the recorder again.
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_EQ(name()->text(), "Gate");
    sensors()->setCurrentIndex(1);
    EXPECT_EQ(name()->text(), "Window");
}

} // namespace
} // namespace cameratabstest
