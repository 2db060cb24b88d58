// The sensor and relay tabs: the points of the capability, edits kept per point until Apply sends the block
// with the capability's count, the description's length, the sensor's live test and a refused apply.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <string>

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "SetupDialogKeys.h"
#include "setup/camera/UiCameraRelayForm.h"
#include "setup/camera/UiCameraSensorForm.h"

namespace cameratabstest {
namespace {

// Exercises the sensor and relay forms over one shared block layout, with flags, names and
// descriptions for each point. A test registers the block through answerBlock, enters the form,
// types or chooses like an operator, and then inspects the written bytes through sentBlock. The
// reported block counts six points while the capability offers four sensors and two relays, which
// makes the source of a sent count visible. The sensor form also has a live test, fed by a status
// request whose result and high sensor the test picks.
constexpr int kCameraListGet = 2000001;
constexpr int kPrimaryGet = 2100001;
constexpr int kSensorBlock = 2121000;
constexpr int kRelayBlock = 2122000;
constexpr int kSensorStates = 88;
constexpr int kRefusedBlockCode = 4001503;
// The offsets fit 96 points: a count and 96 flags of 4 bytes end at 4 + 96 * 4 = 388, and 96 names
// of 128 bytes end at 388 + 96 * 128 = 12676, where the second count stands.
constexpr size_t kNameAt = 388;
constexpr size_t kSecondCountAt = 12676;
constexpr size_t kDescriptionAt = 21896;

// Reads a fixed-width field up to its terminator, or the full width if there is none. A field that
// does not fit in the bytes gives an empty string.
std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t width) {
    if (offset + width > bytes.size()) {
        return {};
    }
    const auto* begin = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(begin, strnlen(begin, width));
}

// A block as the recorder reports it: six points named "Point <n>" with the description "About <n>" and the
// flags 1, 0, 1, ...
CameraIoList reportedBlock() {
    CameraIoList block{};
    // More than either tab's capability offers, so a form that sent the block's count back
    // unchanged would be noticed.
    block.points.count = 6;
    block.names.count = 6;
    for (int point = 0; point < 6; ++point) {
        block.points.k38[point] = point % 2 == 0 ? 1 : 0;
        std::snprintf(block.points.names[point], sizeof block.points.names[point], "Point %d", point + 1);
        std::snprintf(block.names.k31[point], sizeof block.names.k31[point], "About %d", point + 1);
    }
    return block;
}

class IoPointTab : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        // Lists the one camera under test, and the connection answered below supplies the names
        // that the content fields show.
        answerCamera(SettingExport::Get, kCameraListGet, 1, [](void*, void* second) {
            auto* list = static_cast<CameraSettingList*>(second);
            list->count = 1;
            list->records[0].cameraNumber = kCamera;
        });
        answerCamera(SettingExport::Get, kPrimaryGet, 1, [](void*, void* second) {
            auto* connection = static_cast<CameraConnectionBlock*>(second);
            std::strcpy(connection->channelName, "Hof");
            std::strcpy(connection->protocolName, "P");
            std::strcpy(connection->modelName, "M 1");
        });
    }

    // The block get of that id answers `block`; its set keeps the block.
    void answerBlock(int id, const CameraIoList& block, int setResult = 1) {
        // The block is captured by copy and a write is not fed back into it, so reading again
        // after edits yields the original points.
        answerCamera(SettingExport::Get, id, 1,
                     [block](void*, void* second) { std::memcpy(second, &block, sizeof block); });
        keepCameraWrite(SettingExport::Set, id, sizeof(CameraIoList), setResult);
    }

    std::vector<uint8_t> sentBlock(int id) const {
        // Expects a single write; without one the result is empty, and textAt on it gives empty
        // strings.
        const std::vector<SettingCall> sets = callsOf(SettingExport::Set, id);
        EXPECT_EQ(sets.size(), 1u);
        return sets.empty() ? std::vector<uint8_t>{} : sets.back().secondBytes;
    }

    template <typename Widget> Widget* child(const QWidget& form, const char* name) const {
        return setuptest::namedChild<Widget>(form, name);
    }

    // By key, as the operator types: the names and descriptions take characters beyond ASCII too.
    static void retype(QWidget* edit, const QString& text) { setuptest::retypeByKeys(edit, text); }
};

class SensorTab : public IoPointTab {
protected:
    // Made once the manager runs: its status request reaches the manager when it is made.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(IoPointTab::SetUp());
        form = std::make_unique<UiCameraSensorForm>(nullptr);
    }

    void enterSensors(int setResult = 1) {
        answerBlock(kSensorBlock, reportedBlock(), setResult);
        enter(*form, reader(1, tabData("IoPointTabs.xml")));
    }

    // The status request answers `result` with sensor `high` (from 0) high.
    void answerStates(int result, int high) {
        answerCamera(SettingExport::Action, kSensorStates, result, [high](void*, void* second) {
            // Marks one entry and leaves the others as the caller passed them. The index counts
            // from 0, so 1 stands for "Sensor 02".
            static_cast<StatusWordRecord*>(second)->entries[high] = 1;
        });
    }

    QComboBox* sensors() const { return child<QComboBox>(*form, "sensorCombo"); }
    QLabel* high() const { return child<QLabel>(*form, "testHighLabel"); }
    QLabel* low() const { return child<QLabel>(*form, "testLowLabel"); }
    QString frameStyle() const { return child<QFrame>(*form, "testFrame")->styleSheet(); }
    QPushButton* testButton() const { return child<QPushButton>(*form, "testButton"); }

    // Held by pointer so that SetUp can decide when the form is built.
    std::unique_ptr<UiCameraSensorForm> form;
};

TEST_F(SensorTab, ListsTheCapabilitysSensorsAndShowsTheFirstWithTheCamera) {
    enterSensors();

    QStringList entries;
    for (int entry = 0; entry < sensors()->count(); ++entry) {
        entries << sensors()->itemText(entry);
    }
    // Four entries although the block reports six points: the list follows the capability.
    EXPECT_EQ(entries, QStringList({"Sensor 01", "Sensor 02", "Sensor 03", "Sensor 04"}));
    EXPECT_EQ(child<QLineEdit>(*form, "sensorNameEdit")->text(), "Point 1");
    EXPECT_EQ(child<QPlainTextEdit>(*form, "contentDescriptionEdit")->toPlainText(), "About 1");
    EXPECT_EQ(child<QLineEdit>(*form, "contentCameraEdit")->text(), "Hof");
    EXPECT_EQ(child<QLineEdit>(*form, "contentModelEdit")->text(), "M 1");
    EXPECT_EQ(child<QFrame>(*form, "testFrame")->size(), QSize(100, 27));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(child<QPushButton>(*form, "applyButton")->isEnabled());
}

TEST_F(SensorTab, ACameraWithoutSensorsDisablesTheForm) {
    // The block is answered here as well, so the empty list and the disabled form come from the
    // capability alone.
    answerBlock(kSensorBlock, reportedBlock());
    enter(*form, reader(1, QStringLiteral("0")));

    EXPECT_FALSE(form->isEnabled());
    EXPECT_EQ(sensors()->count(), 0);
}

TEST_F(SensorTab, AnEditIsKeptWhenAnotherSensorIsChosenAndApplySendsItWithTheCapabilitysCount) {
    enterSensors();
    retype(child<QLineEdit>(*form, "sensorNameEdit"), QString::fromUtf8("Tür Nord"));
    retype(child<QPlainTextEdit>(*form, "contentDescriptionEdit"), "Beside the gate");
    EXPECT_TRUE(form->isModified());

    // Switching has to store the typed texts with sensor 1 before the fields are filled from
    // sensor 3; otherwise Apply would lose them.
    chooseEntry(sensors(), "Sensor 03");
    EXPECT_EQ(child<QLineEdit>(*form, "sensorNameEdit")->text(), "Point 3");
    ModalBoxAnswerer answerer;
    QTest::mouseClick(child<QPushButton>(*form, "applyButton"), Qt::LeftButton);

    const std::vector<uint8_t> sent = sentBlock(kSensorBlock);
    ASSERT_EQ(sent.size(), sizeof(CameraIoList));
    EXPECT_EQ(wordAt(sent, 0), 4);
    EXPECT_EQ(wordAt(sent, kSecondCountAt), 4);
    // The u with two dots takes the two bytes c3 bc in UTF-8. A hexadecimal escape runs on through
    // any hex digit after it, so a letter from a to f could not directly follow here without
    // splitting the literal.
    EXPECT_EQ(textAt(sent, kNameAt, 128), "T\xc3\xbcr Nord");
    EXPECT_EQ(textAt(sent, kDescriptionAt, 256), "Beside the gate");
    // Sensor 3 has index 2, so its name starts at 388 + 2 * 128 = 644. It was shown but not edited
    // and goes back as read.
    EXPECT_EQ(textAt(sent, kNameAt + 2 * 128, 128), "Point 3");
    // The flag of sensor 2, at offset 8, keeps the 0 it was reported with.
    EXPECT_EQ(wordAt(sent, 4 + 4 * 1), 0);
    EXPECT_EQ(callsOf(SettingExport::Set, kSensorBlock).back().handle, cameraService);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

TEST_F(SensorTab, TheDescriptionStopsAt63CharactersAndANameKeepsItsUtf8Bytes) {
    enterSensors();
    auto* description = child<QPlainTextEdit>(*form, "contentDescriptionEdit");
    retype(description, QString(70, QLatin1Char('d')));
    EXPECT_EQ(description->toPlainText(), QString(63, QLatin1Char('d')));

    const QString greek = QString::fromUtf8("αβγδεζηθικλμνξοπρστυφχψωΑΒΓΔΕΖΗ");
    // Guards the literal itself: 31 letters of two UTF-8 bytes each make the 62 bytes expected in
    // the sent name.
    ASSERT_EQ(greek.size(), 31);
    retype(child<QLineEdit>(*form, "sensorNameEdit"), greek);
    QTest::mouseClick(child<QPushButton>(*form, "applyButton"), Qt::LeftButton);

    const std::vector<uint8_t> sent = sentBlock(kSensorBlock);
    EXPECT_EQ(textAt(sent, kNameAt, 128), greek.toStdString());
    EXPECT_EQ(textAt(sent, kNameAt, 128).size(), 62u);
    EXPECT_EQ(textAt(sent, kDescriptionAt, 256), std::string(63, 'd'));
}

TEST_F(SensorTab, TestShowsAHighSensorOnRedAndAsksAgainEveryTenSeconds) {
    enterSensors();
    answerStates(1, 1);
    chooseEntry(sensors(), "Sensor 02");

    QTest::mouseClick(testButton(), Qt::LeftButton);

    EXPECT_TRUE(high()->isVisible());
    EXPECT_FALSE(low()->isVisible());
    EXPECT_TRUE(frameStyle().contains("background-color: red"));
    EXPECT_EQ(testButton()->text(), "Stop");
    EXPECT_TRUE(form->getTestTimer().isActive());
    // In milliseconds, so ten seconds. The single request counted below was made by the click
    // itself, without waiting for the first interval.
    EXPECT_EQ(form->getTestTimer().interval(), 10000);
    const std::vector<SettingCall> asked = callsOf(SettingExport::Action, kSensorStates);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back().handle, cameraService);
}

TEST_F(SensorTab, ALowSensorShowsLowOnLime) {
    enterSensors();
    // Sensor 04 is the high one while the first sensor is still selected, so the form must look at
    // the selected entry and not for any high one.
    answerStates(1, 3);

    QTest::mouseClick(testButton(), Qt::LeftButton);

    EXPECT_TRUE(low()->isVisible());
    EXPECT_FALSE(high()->isVisible());
    EXPECT_TRUE(frameStyle().contains("background-color: lime"));
}

TEST_F(SensorTab, AFailedStatusRequestShowsNoStateOnWhite) {
    enterSensors();
    // Entry 0, the selected sensor, is set high all the same, so the white frame shows that the
    // failed result outweighs the data.
    answerStates(0, 0);

    QTest::mouseClick(testButton(), Qt::LeftButton);

    EXPECT_FALSE(high()->isVisible());
    EXPECT_FALSE(low()->isVisible());
    EXPECT_TRUE(frameStyle().contains("background-color: white"));
    // A failed reading does not end the test; the button still offers to stop it.
    EXPECT_EQ(testButton()->text(), "Stop");
}

// Runs one check for several ways of ending a live test. The stop actions are plain functions
// outside the class and cannot reach the protected members of SensorTab, hence the public
// accessors. They cast the SensorTab reference back to this type, which holds because stop()
// passes *this.
class SensorTestStop : public SensorTab,
                       public ::testing::WithParamInterface<std::pair<const char*, void (*)(SensorTab&)>> {
public:
    void stop() { GetParam().second(*this); }
    QComboBox* chooser() const { return sensors(); }
    QPushButton* button() const { return testButton(); }
    UiCameraSensorForm& sensorForm() { return *form; }
};

TEST_P(SensorTestStop, HidesBothLabelsOnWhite) {
    enterSensors();
    answerStates(1, 0);
    QTest::mouseClick(testButton(), Qt::LeftButton);
    // The label must be showing first, or finding it hidden after stop() would prove nothing.
    ASSERT_TRUE(high()->isVisible());

    stop();

    EXPECT_FALSE(high()->isVisible());
    EXPECT_FALSE(low()->isVisible());
    EXPECT_TRUE(frameStyle().contains("background-color: white"));
    EXPECT_EQ(testButton()->text(), "Test");
    EXPECT_FALSE(form->getTestTimer().isActive());
}

// The unary plus turns each lambda into a function pointer, so make_pair yields the parameter type
// of SensorTestStop; without it each pair would hold a distinct closure type. The last argument
// names the cases after the first half of the pair, which therefore has to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    SensorTab, SensorTestStop,
    ::testing::Values(
        std::make_pair(
            "ChoosingAnotherSensor",
            +[](SensorTab& tab) { chooseEntry(static_cast<SensorTestStop&>(tab).chooser(), "Sensor 04"); }),
        std::make_pair(
            "PressingStop",
            +[](SensorTab& tab) {
                // The same button that started the test ends it, so this is its second press.
                QTest::mouseClick(static_cast<SensorTestStop&>(tab).button(), Qt::LeftButton);
            }),
        std::make_pair(
            "Deactivating",
            +[](SensorTab& tab) { static_cast<SensorTestStop&>(tab).sensorForm().deactivate(); })),
    [](const auto& info) { return std::string(info.param.first); });

class RelayTab : public IoPointTab {
protected:
    void enterRelays(int setResult = 1) {
        answerBlock(kRelayBlock, reportedBlock(), setResult);
        enter(form, reader(1, tabData("IoPointTabs.xml")));
    }

    QComboBox* relays() const { return child<QComboBox>(form, "relayCombo"); }

    // Built together with the fixture and so before SetUp runs, which the sensor form must not be
    // because of the request it makes on construction.
    UiCameraRelayForm form{nullptr};
};

TEST_F(RelayTab, ARelayThatIsNotEnabledHasItsDescriptionDisabledAndItsNameEditable) {
    enterRelays();
    EXPECT_EQ(relays()->count(), 2);
    EXPECT_EQ(relays()->itemText(0), "Relay 01");
    EXPECT_EQ(relays()->itemText(1), "Relay 02");
    EXPECT_FALSE(child<QGroupBox>(form, "testGroup")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(form, "relayEnableCheck")->isVisible());
    // Relay 01 was reported with flag 1 and Relay 02 with flag 0, so choosing the second one
    // disables the group while its name stays editable.
    EXPECT_TRUE(child<QGroupBox>(form, "contentGroup")->isEnabled());

    chooseEntry(relays(), "Relay 02");

    EXPECT_FALSE(child<QGroupBox>(form, "contentGroup")->isEnabled());
    EXPECT_FALSE(child<QPlainTextEdit>(form, "contentDescriptionEdit")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(form, "relayNameEdit")->isEnabled());
}

TEST_F(RelayTab, ApplySendsEveryRelaysEditsFlagsAsReadAndTheCapabilitysCount) {
    enterRelays();
    retype(child<QLineEdit>(form, "relayNameEdit"), "Siren");
    retype(child<QPlainTextEdit>(form, "contentDescriptionEdit"), "Loud");
    chooseEntry(relays(), "Relay 02");
    retype(child<QLineEdit>(form, "relayNameEdit"), "Lamp");

    QTest::mouseClick(child<QPushButton>(form, "applyButton"), Qt::LeftButton);

    const std::vector<uint8_t> sent = sentBlock(kRelayBlock);
    EXPECT_EQ(wordAt(sent, 0), 2);
    EXPECT_EQ(wordAt(sent, kSecondCountAt), 2);
    // The flags 1 and 0 return as reported, since the check box for them is hidden and no test
    // step touches them.
    EXPECT_EQ(wordAt(sent, 4), 1);
    EXPECT_EQ(wordAt(sent, 8), 0);
    EXPECT_EQ(textAt(sent, kNameAt, 128), "Siren");
    EXPECT_EQ(textAt(sent, kDescriptionAt, 256), "Loud");
    EXPECT_EQ(textAt(sent, kNameAt + 128, 128), "Lamp");
    // Descriptions are 256 bytes apart. Only the name of the second relay was edited, so its
    // description must survive next to the new name.
    EXPECT_EQ(textAt(sent, kDescriptionAt + 256, 256), "About 2");
    EXPECT_FALSE(form.isModified());
}

TEST_F(RelayTab, CancelReadsTheBlockAgainAndDisablesApplyAndCancel) {
    enterRelays();
    retype(child<QLineEdit>(form, "relayNameEdit"), "Siren");
    ASSERT_TRUE(child<QPushButton>(form, "cancelButton")->isEnabled());
    markCalls();

    QTest::mouseClick(child<QPushButton>(form, "cancelButton"), Qt::LeftButton);

    // The typed name existed only in the form, so the block read again brings back the reported
    // one.
    EXPECT_EQ(child<QLineEdit>(form, "relayNameEdit")->text(), "Point 1");
    EXPECT_EQ(callsOf(SettingExport::Get, kRelayBlock).size(), 2u);
    EXPECT_FALSE(child<QPushButton>(form, "applyButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(form, "cancelButton")->isEnabled());
    EXPECT_FALSE(form.isModified());
}

// A refused set of either block: the caution box with the code's text, and the form stays modified.
class RefusedIoPointApply : public IoPointTab, public ::testing::WithParamInterface<bool> {};

TEST_P(RefusedIoPointApply, ShowsTheCautionAndKeepsApplyAndCancel) {
    const bool sensorTab = GetParam();
    // The common base lets one body serve both tabs. The form is made here in the test body, after
    // SetUp, which satisfies the sensor form's need for a running manager.
    std::unique_ptr<UiCameraIoPointForm> form;
    if (sensorTab) {
        form = std::make_unique<UiCameraSensorForm>(nullptr);
    } else {
        form = std::make_unique<UiCameraRelayForm>(nullptr);
    }
    // The refusal code becomes the result of the set, while the get still succeeds and the form
    // can be entered and edited as usual.
    answerBlock(sensorTab ? kSensorBlock : kRelayBlock, reportedBlock(), kRefusedBlockCode);
    enter(*form, reader(1, tabData("IoPointTabs.xml")));
    retype(child<QLineEdit>(*form, sensorTab ? "sensorNameEdit" : "relayNameEdit"), "Changed");
    // In place before the click, because a modal box runs its own event loop and would hold up the
    // test until something answers it.
    ModalBoxAnswerer answerer;

    QTest::mouseClick(child<QPushButton>(*form, "applyButton"), Qt::LeftButton);

    expectOneCaution(answerer, kRefusedBlockCode);
    // The edit is still unsaved, so the mark and both buttons stay for another attempt or a
    // cancel.
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(child<QPushButton>(*form, "applyButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*form, "cancelButton")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(IoPointTabs, RefusedIoPointApply, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Sensors" : "Relays"); });

} // namespace
} // namespace cameratabstest
