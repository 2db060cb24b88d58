// The four advanced network dialogs driven as an operator drives them, against the settings library's
// stand-in behind the real command gate and connection manager.
#include <QCheckBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "QtMessageCapture.h"
#include "SetupDialogKeys.h"
#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/system/UiBandwidthSettingDialog.h"
#include "setup/system/UiSystemNetworkPortDialog.h"
#include "setup/system/UiTransmittingCamerasDialog.h"
#include "setup/system/UiUpnpDialog.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// An accepted OK sends the block and then reads it back, in this order. After a refused set the
// read is left out.
const Names kAdvancedSetAndRead = {"set 1200002", "get 1200002"};

// The dialogs share this one block and each edits a few of its fields. With non-zero values here,
// a field that a dialog loses shows up as a difference in the sent bytes.
NetworkAdvancedBlock storedBlock() {
    NetworkAdvancedBlock block{};
    block.upnpEnabled = 1;
    block.upnpPort = 8000;
    block.bandwidthLimitEnabled = 1;
    block.bandwidthLimit = 2048;
    block.k38t58 = 58;
    block.k38t14 = 14;
    block.transmitCameraCount = 16;
    for (int index = 0; index < 16; ++index) {
        // Odd indices are on, and boxes count from 1: index 0 leaves box 1 clear and index 1 ticks
        // box 2. Entries 16 to 35 stay 0 from the initialisation.
        block.transmitCameras[index] = index % 2;
    }
    block.networkPort = 9000;
    block.k86t117 = 117;
    return block;
}

// A test opens a dialog over the block held in network, edits it through mouse and keys, and
// presses a button. It then checks the calls made since the mark and, through sentBlock, the bytes
// that went out.
class NetworkAdvancedDialogTest : public SetupRequestFixture {
protected:
    void SetUp() override {
        // The base comes first because it provides the recorder a, whose id is made the current
        // one below.
        SetupRequestFixture::SetUp();
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        setCurrentSetupDevice(a.dvrId);
        answerSet(1);
        network = std::make_unique<IfSystemNetwork>();
        // The block is placed straight into the record, so no read is needed before a dialog
        // opens.
        network->getRecord()->advanced = storedBlock();
    }
    void TearDown() override {
        // The request object is released before the base takes down what it set up.
        network.reset();
        SetupRequestFixture::TearDown();
    }

    // The tests use 1 for an accepted set and 0 for a refused one.
    void answerSet(int result) {
        SettingScript script = SettingScript::answering(result);
        // Asks for the whole block to be kept from the second buffer; sentBlock compares its size
        // and copies from it.
        script.secondCopySize = sizeof(NetworkAdvancedBlock);
        answer(SettingExport::Set, 1200002, script);
    }

    // Bound to the page's block, reset and shown as the page opens it.
    template <typename Dialog> std::unique_ptr<Dialog> opened(const std::function<void(Dialog&)>& before = {}) {
        auto dialog = std::make_unique<Dialog>();
        // Target and block are bound before the reset, which fills the widgets from them.
        dialog->setSettingTarget(network.get());
        dialog->setSettingBlock(&network->getRecord()->advanced);
        // Runs ahead of the reset so that settings such as the camera count already apply when the
        // widgets are filled. The default is an empty function, which tests as false and is
        // skipped.
        if (before) {
            before(*dialog);
        }
        dialog->resetUIFromSDK();
        dialog->show();
        // Marked last, so calls made while opening do not count as results of the operator's
        // clicks.
        markCalls();
        return dialog;
    }

    NetworkAdvancedBlock sentBlock() const {
        const SettingCall call = onlyCall(SettingExport::Set, 1200002);
        NetworkAdvancedBlock block{};
        EXPECT_EQ(call.secondBytes.size(), sizeof(block));
        // The size check above does not end the test, so the copy is limited to the smaller size.
        // Missing bytes stay zero.
        std::memcpy(&block, call.secondBytes.data(), std::min(call.secondBytes.size(), sizeof(block)));
        return block;
    }

    std::unique_ptr<IfSystemNetwork> network;
};

class TransmittingCamerasTest : public NetworkAdvancedDialogTest {
protected:
    std::unique_ptr<UiTransmittingCamerasDialog> openWith(int cameras) {
        return opened<UiTransmittingCamerasDialog>(
            [cameras](UiTransmittingCamerasDialog& dialog) { dialog.setCameraCount(cameras); });
    }
    // findChildren also returns hidden boxes, so the list holds all 36 camera boxes whatever the
    // camera count; the "All" box is left out because it stands for no camera.
    static QList<QCheckBox*> cameraBoxes(const UiTransmittingCamerasDialog& dialog) {
        QList<QCheckBox*> boxes;
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            if (box->objectName() != QLatin1String("allCheckBox")) {
                boxes.append(box);
            }
        }
        return boxes;
    }
};

TEST_F(TransmittingCamerasTest, BoxesAreNamedByCameraNumberAndACountAbove36ShowsThemAll) {
    // A count of 40 exceeds the 36 boxes and must be cut down to them.
    auto dialog = openWith(40);

    EXPECT_EQ(dialog->windowTitle(), "Transmitting Cameras");
    const QList<QCheckBox*> boxes = cameraBoxes(*dialog);
    ASSERT_EQ(boxes.size(), 36);
    for (const QCheckBox* box : boxes) {
        EXPECT_TRUE(box->isVisible()) << box->objectName().toStdString();
    }
    // The suffix picks the group: _1 to _16 are the number itself, a name ending in _2 adds 16
    // when digits precede the underscore, and one ending in _3 adds 32. So checkBox14_2 is 14 + 16
    // = 30 and checkBox4_3 is 4 + 32 = 36.
    for (const auto& [name, text] : {std::pair{"checkBox_1", "1"}, {"checkBox_16", "16"}, {"checkBox1_2", "17"},
                                     {"checkBox14_2", "30"}, {"checkBox16_2", "32"}, {"checkBox1_3", "33"},
                                     {"checkBox4_3", "36"}}) {
        EXPECT_EQ(namedChild<QCheckBox>(*dialog, name)->text(), QString::fromLatin1(text)) << name;
    }
}

TEST_F(TransmittingCamerasTest, AllChecksHiddenBoxesButOkSendsOnlyTheCameraCount) {
    auto dialog = openWith(16);
    EXPECT_TRUE(namedChild<QCheckBox>(*dialog, "checkBox_16")->isVisible());
    for (const char* hidden : {"checkBox1_2", "checkBox14_2", "checkBox4_3"}) {
        EXPECT_FALSE(namedChild<QCheckBox>(*dialog, hidden)->isVisible()) << hidden;
    }
    EXPECT_FALSE(namedChild<QCheckBox>(*dialog, "checkBox_1")->isChecked());
    EXPECT_TRUE(namedChild<QCheckBox>(*dialog, "checkBox_2")->isChecked());

    QTest::mouseClick(namedChild<QCheckBox>(*dialog, "allCheckBox"), Qt::LeftButton);
    // Clicking "All" ticks the 20 hidden boxes too, which is why the sent block has to be checked
    // separately.
    for (const QCheckBox* box : cameraBoxes(*dialog)) {
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    }
    clickDialogButton(dialog.get(), 0);

    EXPECT_EQ(callNamesSinceMark(), kAdvancedSetAndRead);
    const NetworkAdvancedBlock sent = sentBlock();
    EXPECT_EQ(sent.transmitCameraCount, 16);
    // All 36 boxes are ticked, yet entries 16 to 35 go out as 0, because only the first 16 belong
    // to cameras.
    for (int index = 0; index < 36; ++index) {
        EXPECT_EQ(sent.transmitCameras[index], index < 16 ? 1 : 0) << index;
    }
    // The whole block is sent, so fields this dialog does not show must pass through unchanged.
    EXPECT_EQ(sent.upnpPort, 8000);
    EXPECT_EQ(sent.k86t117, 117);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TransmittingCamerasTest, AStoredCountOfZeroShowsAllChecked) {
    // The stored entries still alternate between 0 and 1, so it is the count of 0 alone that makes
    // the dialog show "All" as ticked.
    network->getRecord()->advanced.transmitCameraCount = 0;
    auto dialog = openWith(16);
    EXPECT_TRUE(namedChild<QCheckBox>(*dialog, "allCheckBox")->isChecked());
}

TEST_F(TransmittingCamerasTest, AllFollowsTheVisibleBoxes) {
    NetworkAdvancedBlock& block = network->getRecord()->advanced;
    // Entries 16 to 35 remain 0, so "All" can be ticked below only if hidden boxes are left out of
    // the decision.
    std::fill(block.transmitCameras, block.transmitCameras + 16, 1);
    auto dialog = openWith(4);
    QCheckBox* all = namedChild<QCheckBox>(*dialog, "allCheckBox");
    ASSERT_TRUE(all->isChecked());

    QTest::mouseClick(namedChild<QCheckBox>(*dialog, "checkBox_3"), Qt::LeftButton);
    EXPECT_FALSE(all->isChecked());
    QTest::mouseClick(namedChild<QCheckBox>(*dialog, "checkBox_3"), Qt::LeftButton);
    EXPECT_TRUE(all->isChecked());
}

TEST_F(NetworkAdvancedDialogTest, UpnpOffKeepsThePortAndTheFieldsOfTheOtherDialogs) {
    auto dialog = opened<UiUpnpDialog>();
    EXPECT_EQ(dialog->windowTitle(), "UPnP");
    QLineEdit* port = namedChild<QLineEdit>(*dialog, "portLineEdit_2");
    EXPECT_EQ(port->text(), "8000");
    EXPECT_TRUE(port->isEnabled());

    // UPnP is stored as on, so one click turns it off and locks the port edit.
    QTest::mouseClick(namedChild<QCheckBox>(*dialog, "enableCheckBox"), Qt::LeftButton);
    EXPECT_FALSE(port->isEnabled());
    EXPECT_TRUE(port->isReadOnly());
    clickDialogButton(dialog.get(), 0);

    EXPECT_EQ(callNamesSinceMark(), kAdvancedSetAndRead);
    const NetworkAdvancedBlock sent = sentBlock();
    EXPECT_EQ(sent.upnpEnabled, 0);
    // A locked edit does not clear the port: the stored 8000 is sent along with the switched-off
    // flag.
    EXPECT_EQ(sent.upnpPort, 8000);
    EXPECT_EQ(sent.k38t58, 58);
    EXPECT_EQ(sent.k38t14, 14);
    EXPECT_EQ(sent.k86t117, 117);
    EXPECT_EQ(sent.bandwidthLimit, 2048);
}

TEST_F(NetworkAdvancedDialogTest, ARefusedSetShowsTheBusyCautionAndKeepsTheOperatorsValues) {
    // Replaces the accepting answer from SetUp and has to be in place before OK is pressed.
    answerSet(0);
    auto dialog = opened<UiUpnpDialog>();
    QLineEdit* port = namedChild<QLineEdit>(*dialog, "portLineEdit_2");
    retypeByKeys(port, QStringLiteral("8100"));
    // Must exist before the click, since the modal box would otherwise hold the test until
    // somebody closed it.
    ModalBoxAnswerer boxes;

    clickDialogButton(dialog.get(), 0);

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Caution");
    EXPECT_EQ(boxes.boxes()[0].text, "Server is busy, please wait and apply the configuration again.");
    // No read follows a refused set, so nothing replaces the typed 8100.
    EXPECT_EQ(callNamesSinceMark(), (Names{"set 1200002"}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(port->text(), "8100");
}

TEST_F(NetworkAdvancedDialogTest, CancelDropsTheEditsWithoutARequest) {
    auto dialog = opened<UiBandwidthSettingDialog>();
    QLineEdit* limit = namedChild<QLineEdit>(*dialog, "allChannelBandwidthLineEdit_2");
    retypeByKeys(limit, QStringLiteral("12"));

    // Button 0 is OK and button 1 is Cancel.
    clickDialogButton(dialog.get(), 1);

    EXPECT_TRUE(callNamesSinceMark().empty());
    // The edit shows the block's value again, so reopening the dialog would not bring back the
    // dropped 12.
    EXPECT_EQ(limit->text(), "2048");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(NetworkAdvancedDialogTest, TheBandwidthEditTakesAnyIntegerAndTheBoxSwitchesIt) {
    auto dialog = opened<UiBandwidthSettingDialog>();
    EXPECT_EQ(dialog->windowTitle(), "Bandwidth Limit");
    QLineEdit* limit = namedChild<QLineEdit>(*dialog, "allChannelBandwidthLineEdit_2");
    // The keys arrive one by one. -300000000 still fits an int, but one more zero gives
    // -3000000000, below the minimum of -2147483648, so the last key is refused.
    retypeByKeys(limit, QStringLiteral("-3000000000"));
    EXPECT_EQ(limit->text(), "-300000000");
    retypeByKeys(limit, QStringLiteral("-70000"));
    QTest::mouseClick(namedChild<QCheckBox>(*dialog, "bandwidthLimitCheckBox"), Qt::LeftButton);
    EXPECT_TRUE(limit->isReadOnly());

    clickDialogButton(dialog.get(), 0);

    const NetworkAdvancedBlock sent = sentBlock();
    // The edit is read-only by now, yet the value typed before the switch is still sent.
    EXPECT_EQ(sent.bandwidthLimit, -70000);
    EXPECT_EQ(sent.bandwidthLimitEnabled, 0);
    EXPECT_EQ(sent.upnpEnabled, 1);
}

TEST_F(NetworkAdvancedDialogTest, AnEmptyNetworkPortIsSentAsZeroAndBothStepsAreTraced) {
    // Created before the dialog so that the trace of the reset on opening is caught.
    testsupport::QtMessageCapture traces;
    auto dialog = opened<UiSystemNetworkPortDialog>();
    EXPECT_EQ(dialog->windowTitle(), "Port Setting");
    QLineEdit* port = namedChild<QLineEdit>(*dialog, "lineEdit");
    EXPECT_EQ(port->text(), "9000");
    retypeByKeys(port, QStringLiteral("70000"));
    // 70000 lies above 65535, the highest port number, so the edit does not accept it as complete
    // input.
    EXPECT_FALSE(port->hasAcceptableInput());
    retypeByKeys(port, QString());

    clickDialogButton(dialog.get(), 0);

    // Opening already causes one reset and further ones are allowed, while the OK step must be
    // traced exactly once.
    EXPECT_GE(traces.count(QStringLiteral("UiSystemNetworkPortDialog::resetUIFromSDK()")), 1);
    EXPECT_EQ(traces.count(QStringLiteral("UiSystemNetworkPortDialog::on_buttonBox_accepted()")), 1);
    EXPECT_EQ(sentBlock().networkPort, 0);
    EXPECT_EQ(sentBlock().upnpPort, 8000);
}

struct DialogMaker {
    const char* name;
    // A function rather than a finished dialog, so the widget is built inside the running test and
    // not while the parameters are listed.
    std::function<std::unique_ptr<UiNetworkAdvancedDialog>()> make;
};

class NetworkAdvancedDialogPlacementTest : public NetworkAdvancedDialogTest,
                                           public testing::WithParamInterface<DialogMaker> {};

TEST_P(NetworkAdvancedDialogPlacementTest, OpensCentredOnTheMainWindow) {
    QMainWindow mainWindow;
    mainWindow.setGeometry(100, 50, 1000, 700);
    UiGlobalHolder::getInstance()->setMainWindow(&mainWindow);
    std::unique_ptr<UiNetworkAdvancedDialog> dialog = GetParam().make();
    // The size is set before show, because the position depends on it.
    dialog->setFixedSize(401, 301);

    dialog->show();

    // QRect's centre rounds down: the main window spans 100 to 1099 and 50 to 749, giving (599,
    // 399). Taking off half the dialog, 401 / 2 = 200 and 301 / 2 = 150, leaves (399, 249).
    EXPECT_EQ(dialog->pos(), QPoint(399, 249));
    // The main window is a local variable, so the holder must let go of it before the test ends.
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
}

// The lambda's result is converted to a pointer to UiNetworkAdvancedDialog, so Dialog has to
// derive from that class.
template <typename Dialog> DialogMaker makerOf(const char* name) {
    return {name, [] { return std::make_unique<Dialog>(); }};
}

INSTANTIATE_TEST_SUITE_P(EachDialog, NetworkAdvancedDialogPlacementTest,
                         testing::Values(makerOf<UiTransmittingCamerasDialog>("TransmittingCameras"),
                                         makerOf<UiUpnpDialog>("Upnp"),
                                         makerOf<UiBandwidthSettingDialog>("Bandwidth"),
                                         makerOf<UiSystemNetworkPortDialog>("NetworkPort")),
                         [](const testing::TestParamInfo<DialogMaker>& info) { return info.param.name; });

} // namespace
} // namespace setuptest
