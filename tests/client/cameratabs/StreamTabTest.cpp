// The stream tab: what the capability offers per row, what an apply sends, and the rows it leaves as read.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <functional>

#include "ScratchFolder.h"

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/UiSetupSliderEditForm.h"
#include "setup/camera/UiCameraStreamForm.h"

namespace cameratabstest {
namespace {

// Checks the stream tab against scripted camera answers, with capability files deciding what each
// row offers. A test scripts the camera's answer and the write it expects, enters the form, works
// its widgets by mouse or keyboard and then reads the recorded calls. Scripts come before
// entering, because the form fills its rows from them at that point. Advanced cameras are read and
// written through the Action export with two separate numbers, the standard and ONVIF ones through
// Get and Set of one block. Sent records are checked as raw bytes at fixed offsets of
// CameraStreamBlock.
constexpr int kGetStream = 171;
constexpr int kSetStream = 184;
constexpr int kIpStreamBlock = 2120002;
constexpr int kConfiguration = 1300000;
// The refused apply returns this code, and the caution box is checked against the same one.
constexpr int kFailedApplyCode = 4001503;

QStringList entriesOf(const QComboBox* box) {
    QStringList texts;
    for (int index = 0; index < box->count(); ++index) {
        texts << box->itemText(index);
    }
    return texts;
}

// The numbers stored behind the entries, in list order. toInt gives 0 for an entry without data,
// so such an entry would look the same as mode 0.
QList<int> dataOf(const QComboBox* box) {
    QList<int> data;
    for (int index = 0; index < box->count(); ++index) {
        data << box->itemData(index).toInt();
    }
    return data;
}

// Two streams, stream 0 H.264 in CBR on sensor 1, ROI 1, resolution 3 (the file's 1920x1080), frame rate
// and quality 1; stream 1 MJPEG; the unused slots hold marks an apply must keep.
CameraStreamBlock twoStreams() {
    // Zeroed first, so the bytes behind each codec name are 0 and fields not set below have a
    // known value.
    CameraStreamBlock block{};
    block.streamCount = 2;
    block.sensorNumber = 1;
    std::strcpy(block.codecName[0], "H264");
    std::strcpy(block.codecName[1], "MJPEG");
    std::strcpy(block.codecName[2], "MPEG4");
    // Frame rate, quality and resolution differ by 10 per slot: the resolution numbers are 3, 13
    // and 23. A value written to the wrong slot, or a slot reset to a default, therefore shows up
    // in expectSlotsAsRead.
    for (int slot = 0; slot < 3; ++slot) {
        block.streamOn[slot] = 1;
        block.frameRate[slot] = 1 + 10 * slot;
        block.roiOrResolution[slot] = 1;
        block.bitRateMode[slot] = 0;
        block.quality[slot] = 1 + 10 * slot;
        block.resolutionNumber[slot] = 3 + 10 * slot;
    }
    return block;
}

// Holds a form that is built but not yet entered, so that a test can script its camera first. The
// helpers find widgets by object name and fail the test through the recorded calls, not through
// the form's internals.
class StreamTab : public CameraTabFixture {
protected:
    void SetUp() override {
        // The form is built only when the base fixture was set up without a fatal failure;
        // otherwise SetUp ends here.
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        form = std::make_unique<UiCameraStreamForm>(nullptr);
    }

    // The advanced camera answers its stream query with `block`.
    void cameraReports(const CameraStreamBlock& block) {
        // The lambda keeps its own copy of the block, because it runs later, when the form asks,
        // and the caller's block may be gone by then.
        answerCamera(SettingExport::Action, kGetStream, 1,
                     [block](void*, void* record) { std::memcpy(record, &block, sizeof block); });
    }

    // Scripts both the read and an accepted write before entering. A test that wants the write
    // refused scripts it again afterwards.
    void enterAdvanced(const QString& path, const CameraStreamBlock& block, bool analog = false) {
        cameraReports(block);
        keepCameraWrite(SettingExport::Action, kSetStream, sizeof(CameraStreamBlock));
        enter(*form, reader(1, path, analog));
    }

    template <typename Widget> Widget* child(const char* name) const {
        return setuptest::namedChild<Widget>(*form, name);
    }

    void choose(const char* comboName, const QString& text) {
        chooseEntry(child<QComboBox>(comboName), text);
    }

    // The click goes through the button itself, so a disabled one sends nothing. A test has to
    // change a widget first, since an unmodified form keeps apply disabled.
    void clickApply() { QTest::mouseClick(child<QPushButton>("applyButton"), Qt::LeftButton); }

    // The one stream record the apply sent.
    std::vector<uint8_t> sentRecord() const {
        const std::vector<SettingCall> sets = callsOf(SettingExport::Action, kSetStream);
        EXPECT_EQ(sets.size(), 1u);
        // EXPECT lets the function go on after a wrong count, so the empty case is caught here
        // before back() would read from an empty vector. Callers see it as a record of size 0.
        return sets.empty() ? std::vector<uint8_t>{} : sets.back().secondBytes;
    }

    // Declared in the derived class, so the form is destroyed before the members of the base
    // fixture.
    std::unique_ptr<UiCameraStreamForm> form;
};

// Filling the widgets must not count as a change: after entering, the form is unmodified and both
// buttons are disabled. Resolution number 3 in the record has to select 1920x1080, and the second
// row's codec box is disabled with its single entry.
TEST_F(StreamTab, AnAdvancedCameraShowsItsCodecsAndBitrateModesUnmodified) {
    enterAdvanced(capabilityData("AdvancedModel.xml"), twoStreams());

    EXPECT_EQ(entriesOf(child<QComboBox>("stream1CodecCombo")), (QStringList{"H264", "MJPEG"}));
    EXPECT_EQ(child<QComboBox>("stream1CodecCombo")->currentText(), "H264");
    EXPECT_EQ(entriesOf(child<QComboBox>("stream1BitrateCombo")), (QStringList{"CBR", "VBR"}));
    EXPECT_EQ(dataOf(child<QComboBox>("stream1BitrateCombo")), (QList<int>{0, 1}));
    EXPECT_EQ(entriesOf(child<QComboBox>("stream1ResolutionCombo")),
              (QStringList{"2560x1440", "1920x1080", "1280x720"}));
    EXPECT_EQ(child<QComboBox>("stream1ResolutionCombo")->currentText(), "1920x1080");
    EXPECT_EQ(entriesOf(child<QComboBox>("stream1FpsCombo")), (QStringList{"30", "25", "15"}));
    EXPECT_EQ(entriesOf(child<QComboBox>("stream2CodecCombo")), (QStringList{"MJPEG"}));
    EXPECT_FALSE(child<QComboBox>("stream2CodecCombo")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>("stream2Check")->isChecked());
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(child<QPushButton>("applyButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cancelButton")->isEnabled());
}

// The quality box is refilled on each change of mode, with levels for VBR and bitrates for CBR.
// The slider editor has to stay hidden under VBR, because this capability lists its values instead
// of giving a range.
TEST_F(StreamTab, TheBitrateModeChoosesQualityLevelsOrBitrates) {
    enterAdvanced(capabilityData("AdvancedModel.xml"), twoStreams());
    auto* quality = child<QComboBox>("stream1QualityCombo");
    auto* qualityEditor = child<UiSetupSliderEditForm>("stream1QualitySEWidget");

    choose("stream1BitrateCombo", "VBR");
    EXPECT_EQ(entriesOf(quality), (QStringList{"Low", "Medium", "High"}));
    EXPECT_TRUE(quality->isVisible());
    EXPECT_FALSE(qualityEditor->isVisible());
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(child<QPushButton>("applyButton")->isEnabled());

    choose("stream1BitrateCombo", "CBR");
    EXPECT_EQ(entriesOf(quality), (QStringList{"2048 kbps", "4096 kbps"}));
    EXPECT_TRUE(quality->isVisible());
}

TEST_F(StreamTab, ApplySendsTheChosenModeAndQualityAndClearsTheMark) {
    enterAdvanced(capabilityData("AdvancedModel.xml"), twoStreams());
    choose("stream1BitrateCombo", "VBR");
    choose("stream1QualityCombo", "High");
    ModalBoxAnswerer answerer;

    clickApply();

    const std::vector<uint8_t> sent = sentRecord();
    // Stops the test on a short record, before the offsets below are read.
    ASSERT_EQ(sent.size(), sizeof(CameraStreamBlock));
    EXPECT_EQ(wordAt(sent, 8), 1);
    // The names start at byte 36 and take three times 32 bytes, so the number arrays begin at 132
    // with the frame rates. Slot 0's bitrate mode is at 156 and its quality at 168. VBR is sent as
    // 1, and High, the third level, as 3.
    EXPECT_EQ(wordAt(sent, 156), 1);
    EXPECT_EQ(wordAt(sent, 168), 3);
    // Five bytes take in the terminating zero, so a longer name starting with H264 would fail.
    EXPECT_EQ(std::memcmp(sent.data() + 36, "H264", 5), 0);
    // The write has to go to the camera's own service handle.
    EXPECT_EQ(callsOf(SettingExport::Action, kSetStream).back().handle, cameraService);
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(child<QPushButton>("applyButton")->isEnabled());
    EXPECT_TRUE(answerer.boxes().isEmpty());
}

// The box shows AUTO although the record names H264. An apply must then return the codec field
// byte for byte instead of writing the word AUTO.
TEST_F(StreamTab, AnAutoCodecSendsTheCodecAsRead) {
    CameraStreamBlock block = twoStreams();
    // Bytes behind the name's end that only a whole-field copy keeps.
    std::memcpy(block.codecName[0] + 5, "behind", 6);
    enterAdvanced(tabData("AdvancedAutoCodec.xml"), block);
    ASSERT_EQ(child<QComboBox>("stream1CodecCombo")->currentText(), "AUTO");
    // The view follows the record's codec: its bitrate section offers CBR only.
    EXPECT_EQ(entriesOf(child<QComboBox>("stream1BitrateCombo")), (QStringList{"CBR"}));
    // Changing the quality makes the form modified and so enables apply, while the codec stays on
    // AUTO.
    choose("stream1QualityCombo", "3072 kbps");

    clickApply();

    const std::vector<uint8_t> sent = sentRecord();
    ASSERT_EQ(sent.size(), sizeof(CameraStreamBlock));
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 36, sent.begin() + 68), bytesOf(block.codecName[0], 32));
    // The record came with quality 1, so 2 can only stem from the choice of 3072 kbps.
    EXPECT_EQ(wordAt(sent, 168), 2);
}

// Every field of these slots as the camera reported them.
void expectSlotsAsRead(const std::vector<uint8_t>& sent, const CameraStreamBlock& read,
                       std::vector<int> unusedSlots) {
    // The size has to match before the bytes are copied into a block. A failed ASSERT leaves just
    // this helper, not the calling test.
    ASSERT_EQ(sent.size(), sizeof read);
    CameraStreamBlock block{};
    std::memcpy(&block, sent.data(), sizeof block);
    for (int slot : unusedSlots) {
        // Adds the slot number to a failure message, which would otherwise not tell which round of
        // the loop failed.
        SCOPED_TRACE(slot);
        EXPECT_EQ(block.streamOn[slot], read.streamOn[slot]);
        // Compares up to the terminating zero; bytes behind the name are not covered here.
        EXPECT_STREQ(block.codecName[slot], read.codecName[slot]);
        EXPECT_EQ(block.frameRate[slot], read.frameRate[slot]);
        EXPECT_EQ(block.roiOrResolution[slot], read.roiOrResolution[slot]);
        EXPECT_EQ(block.bitRateMode[slot], read.bitRateMode[slot]);
        EXPECT_EQ(block.quality[slot], read.quality[slot]);
        EXPECT_EQ(block.resolutionNumber[slot], read.resolutionNumber[slot]);
    }
}

// The stream count decides whether the second row is on: its check box is clear even though
// streamOn is 1 in slot 1. The apply must still leave that 1, and the rest of slots 1 and 2, as
// the camera reported them.
TEST_F(StreamTab, AOneStreamCameraSendsTheOtherSlotsAsRead) {
    CameraStreamBlock block = twoStreams();
    block.streamCount = 1;
    enterAdvanced(capabilityData("AdvancedModel.xml"), block);
    EXPECT_FALSE(child<QCheckBox>("stream2Check")->isChecked());
    choose("stream1CodecCombo", "MJPEG");

    clickApply();

    const std::vector<uint8_t> sent = sentRecord();
    EXPECT_EQ(std::memcmp(sent.data() + 36, "MJPEG", 6), 0);
    expectSlotsAsRead(sent, block, {1, 2});
}

TEST_F(StreamTab, AnAnalogModelHidesTheSecondRowAndTakesTheRecordersVideoStandard) {
    // Scripted before entering, so that the form finds the video format when it reads the
    // recorder's configuration.
    answer(SettingExport::Get, kConfiguration, 1, [](void*, void* record) {
        static_cast<SystemConfigurationRecord*>(record)->languageVideo.videoFormat = 1;
    });
    const CameraStreamBlock block = twoStreams();
    enterAdvanced(capabilityData("AdvancedModel.xml"), block, true);
    // isHidden tells whether the widget itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(child<QCheckBox>("stream2Check")->isHidden());
    EXPECT_TRUE(child<QComboBox>("stream2CodecCombo")->isHidden());
    EXPECT_TRUE(child<QComboBox>("stream2FpsCombo")->isHidden());
    child<QCheckBox>("stream1Check")->click();

    clickApply();

    const std::vector<uint8_t> sent = sentRecord();
    // The word at 4 has to equal the video format of 1 answered above. The word at 24 is slot 0's
    // streamOn, which the click on the check box took from 1 to 0.
    EXPECT_EQ(wordAt(sent, 4), 1);
    EXPECT_EQ(wordAt(sent, 24), 0);
    expectSlotsAsRead(sent, block, {1, 2});
}

// Here the second codec box stays enabled with a single entry, unlike on the advanced camera. The
// block is read with Get and written with Set under the same number.
TEST_F(StreamTab, AStandardCameraListsEachStreamsCodecsAndWritesItsBlock) {
    CameraStreamBlock block = twoStreams();
    std::strcpy(block.codecName[0], "MJPEG");
    answerCamera(SettingExport::Get, kIpStreamBlock, 1,
                 [block](void*, void* streams) { std::memcpy(streams, &block, sizeof block); });
    keepCameraWrite(SettingExport::Set, kIpStreamBlock, sizeof(CameraStreamBlock));
    enter(*form, reader(2, tabData("StandardTwoStreams.xml")));
    EXPECT_EQ(entriesOf(child<QComboBox>("stream1CodecCombo")), (QStringList{"H264", "MJPEG"}));
    EXPECT_EQ(child<QComboBox>("stream1CodecCombo")->currentText(), "MJPEG");
    EXPECT_EQ(entriesOf(child<QComboBox>("stream2CodecCombo")), (QStringList{"MJPEG"}));
    EXPECT_TRUE(child<QComboBox>("stream2CodecCombo")->isEnabled());
    choose("stream1CodecCombo", "H264");

    clickApply();

    const std::vector<SettingCall> sets = callsOf(SettingExport::Set, kIpStreamBlock);
    ASSERT_EQ(sets.size(), 1u);
    // Compared by address: the write has to pass the camera record itself and the streams block
    // inside it, not a copy. The sent bytes come from what was recorded at the call.
    EXPECT_EQ(sets[0].first, &camera());
    EXPECT_EQ(sets[0].second, &camera().ip.streams);
    EXPECT_EQ(std::memcmp(sets[0].secondBytes.data() + 36, "H264", 5), 0);
    EXPECT_FALSE(form->isModified());
}

// No stream answer is scripted, so the codec list has to come from the capability file alone. The
// second row gets no entries.
TEST_F(StreamTab, ASingleStreamStandardCameraListsTheCodecsOfItsStandardCapability) {
    enter(*form, reader(3, tabData("StandardOneStream.xml")));
    EXPECT_EQ(entriesOf(child<QComboBox>("stream1CodecCombo")), (QStringList{"H264", "MJPEG"}));
    EXPECT_TRUE(child<QComboBox>("stream2CodecCombo")->count() == 0);
}

TEST_F(StreamTab, ACodecNameLongerThanItsFieldIsCutAtACharacterBoundary) {
    enterAdvanced(tabData("AdvancedAutoCodec.xml"), twoStreams());
    // "H264" and fourteen two-byte letters: 32 bytes, of which the 31 that fit end inside a letter.
    const QString longName = QStringLiteral("H264") + QString(14, QChar(0xe9));
    choose("stream1CodecCombo", longName);

    clickApply();

    const std::vector<uint8_t> sent = sentRecord();
    ASSERT_EQ(sent.size(), sizeof(CameraStreamBlock));
    // The name is 4 + 14 * 2 = 32 bytes, and the field has room for 31 and a zero. Byte 31 would
    // be the first half of the fourteenth letter, so 4 + 13 * 2 = 30 bytes are kept.
    const QByteArray kept = longName.toUtf8().left(30);
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 36, sent.begin() + 66), bytesOf(kept.constData(), 30));
    // The last two bytes of the 32-byte field, 30 and 31, are zero, so the name stays terminated
    // and no half letter remains.
    EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 66, sent.begin() + 68), (std::vector<uint8_t>{0, 0}));
}

// Where the capability gives ranges, the slider editors take the place of the combo boxes for
// frame rate and quality. The record's values, 10 and 4, must appear on them without marking the
// form modified.
TEST_F(StreamTab, AnOnvifCameraOffersFrameRateAndBitrateRangesOnSliders) {
    testsupport::ScratchFolder folder;
    const std::string source = folder.file("ONVIF.ini");
    // The conversion is given a copy in the scratch folder instead of the shared data file.
    std::filesystem::copy_file(capabilityData("ONVIF.ini").toStdString(), source);
    char converted[256] = {};
    ASSERT_EQ(kyvConvertToXmlFile(source.c_str(), converted), 1);
    CameraStreamBlock block{};
    std::strcpy(block.codecName[0], "H264");
    block.bitRateMode[0] = 1;
    block.frameRate[0] = 10;
    block.quality[0] = 4;
    answerCamera(SettingExport::Get, kIpStreamBlock, 1,
                 [block](void*, void* streams) { std::memcpy(streams, &block, sizeof block); });
    keepCameraWrite(SettingExport::Set, kIpStreamBlock, sizeof(CameraStreamBlock));
    // The path comes from the buffer that the conversion filled, so the conversion has to succeed
    // first.
    enter(*form, reader(0, QString::fromUtf8(converted)));

    auto* frameRate = child<UiSetupSliderEditForm>("stream1FpsSEWidget");
    auto* quality = child<UiSetupSliderEditForm>("stream1QualitySEWidget");
    EXPECT_TRUE(frameRate->isVisible());
    EXPECT_FALSE(child<QComboBox>("stream1FpsCombo")->isVisible());
    EXPECT_EQ(frameRate->getSlider()->maximum(), 30);
    EXPECT_EQ(frameRate->getValue(), 10);
    EXPECT_EQ(child<QComboBox>("stream1BitrateCombo")->currentText(), "VBR");
    EXPECT_TRUE(quality->isVisible());
    EXPECT_FALSE(child<QComboBox>("stream1QualityCombo")->isVisible());
    EXPECT_EQ(quality->getValue(), 4);
    EXPECT_EQ(entriesOf(child<QComboBox>("stream2CodecCombo")), QStringList());
    EXPECT_FALSE(form->isModified());
    frameRate->getSlider()->setFocus();
    // One key press moves the slider by one step, from 10 to 11, which is what the record must
    // carry at 132. The untouched quality goes out as 4.
    QTest::keyClick(frameRate->getSlider(), Qt::Key_Right);

    clickApply();

    const std::vector<SettingCall> sets = callsOf(SettingExport::Set, kIpStreamBlock);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(wordAt(sets[0].secondBytes, 132), 11);
    EXPECT_EQ(wordAt(sets[0].secondBytes, 168), 4);
}

TEST_F(StreamTab, ARefusedApplyKeepsTheMarkAndShowsTheCodesText) {
    enterAdvanced(capabilityData("AdvancedModel.xml"), twoStreams());
    // Comes after enterAdvanced, which scripts an accepted write for the same number; this later
    // script makes the apply fail.
    keepCameraWrite(SettingExport::Action, kSetStream, sizeof(CameraStreamBlock), kFailedApplyCode);
    choose("stream1BitrateCombo", "VBR");
    ModalBoxAnswerer answerer;

    clickApply();

    expectOneCaution(answerer, kFailedApplyCode);
    // The choice has not reached the camera, so the form stays modified and both buttons stay
    // enabled for another try or a cancel.
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(child<QPushButton>("applyButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cancelButton")->isEnabled());
}

// Cancel restores the mode from the record and also refills the quality box that depends on it. It
// sends nothing to the camera.
TEST_F(StreamTab, CancelShowsTheRecordAgainUnmodified) {
    enterAdvanced(capabilityData("AdvancedModel.xml"), twoStreams());
    choose("stream1BitrateCombo", "VBR");

    QTest::mouseClick(child<QPushButton>("cancelButton"), Qt::LeftButton);

    EXPECT_EQ(child<QComboBox>("stream1BitrateCombo")->currentText(), "CBR");
    EXPECT_EQ(entriesOf(child<QComboBox>("stream1QualityCombo")), (QStringList{"2048 kbps", "4096 kbps"}));
    EXPECT_FALSE(form->isModified());
    EXPECT_TRUE(callsOf(SettingExport::Action, kSetStream).empty());
}

} // namespace
} // namespace cameratabstest
