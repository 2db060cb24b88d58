// The stream tab end to end. The emulator answers camera 0's stream query with two streams, H.264 and MJPEG
// (a stream without a codec would leave the tab's controls disabled).
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "CameraTabAgainstEmulator.h"
#include "ModalBoxAnswerer.h"
#include "XmlPath.h"
#include "setup/camera/UiCameraStreamForm.h"

namespace cameratabstest {
namespace {

// Drives the stream tab through real widget events against the emulator and checks the request
// that arrives there. The fixture starts the emulator with scripted replies, then builds the form
// and enters it, so the replies have to be set before the tab reads the camera. The test compares
// the requests for the streams block before and after the apply.
constexpr int kStreamsBlock = 2120002;

class StreamTabAgainstEmulator : public CameraTabAgainstEmulator {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            open({"--setting-reply", "81=2120002/0/70/type=82:2", "--setting-reply",
                  "81=2120002/0/20/index=0:H264", "--setting-reply", "81=2120002/0/20/index=1:MJPEG"}));
        // The raw pointer keeps the form's own type for the test, while tab holds the form for the
        // fixture.
        form = new UiCameraStreamForm(nullptr);
        tab.reset(form);
        enter(*form);
    }

    UiCameraStreamForm* form = nullptr;
};

TEST_F(StreamTabAgainstEmulator, ACodecChosenAndAppliedIsWrittenToTheCamerasStreamsBlock) {
    auto* codec = form->findChild<QComboBox*>(QStringLiteral("stream1CodecCombo"));
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->currentText().toStdString(), "H264");
    // Counted first, so that requests sent while entering the tab don't count as the apply's.
    const size_t before = blockRequestsOfCamera0(kStreamsBlock).size();
    codec->setFocus();
    QTest::keyClick(codec, Qt::Key_Down);
    ASSERT_EQ(codec->currentText(), "MJPEG");
    ModalBoxAnswerer answerer;

    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);

    const std::vector<std::string> requests = blockRequestsOfCamera0(kStreamsBlock);
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(testsupport::xpathOf(requests.back(), "string(//Item[@name=20][@index=0])"), "MJPEG")
        << requests.back();
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

} // namespace
} // namespace cameratabstest
