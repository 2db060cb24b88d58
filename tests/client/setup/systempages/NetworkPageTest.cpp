// The network page driven as an operator drives it, against the scripted network record and camera list of
// the settings library's stand-in behind the real command gate and connection manager.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FramedSetupArea.h"
#include "ModalBoxAnswerer.h"
#include "SystemPageFixture.h"
#include "core/FixedTextField.h"
#include "core/ServiceNumbers.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/system/UINetworkIpSettingForm.h"
#include "setup/system/UiBandwidthSettingDialog.h"
#include "setup/system/UiNetworkSettingForm.h"
#include "setup/system/UiSystemNetworkPortDialog.h"
#include "setup/system/UiTransmittingCamerasDialog.h"
#include "setup/system/UiUpnpDialog.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// The numbers under which answers are scripted and recorded calls are looked up.
constexpr int kServerNameSetting = 1200001;
constexpr int kInterfaceSetting = 1210000;
constexpr int kCameraListSetting = 2000001;
// Compared with the whole text of the box, so it has to follow the page's wording letter for
// letter.
const QString kApplyQuestion = QStringLiteral(
    "You have arleady modified configuration! Do you want to apply modification before you leave this page?");

// Makes the record a static interface, which is address mode 1. Only staticAddress is filled;
// currentAddress, which the page shows under DHCP, stays as it was.
void storeStatic(NetworkInterfaceRecord& record, int32_t id, const char* ip) {
    record.id = id;
    record.basics.addressMode = 1;
    FixedTextField::write(record.staticAddress.ipAddress, QString::fromLatin1(ip));
    FixedTextField::write(record.staticAddress.subnetMask, QStringLiteral("255.255.255.0"));
    FixedTextField::write(record.staticAddress.gateway, QStringLiteral("192.0.2.1"));
}

// Gives each test a shown page already loaded from a record with two static interfaces, with every
// set scripted to succeed. Tests act on the page's widgets, then read either the widgets or the
// calls recorded since the mark.
class NetworkPageTest : public SystemPageFixture {
protected:
    void SetUp() override {
        SystemPageFixture::SetUp();
        placeSystemCapability();
        FixedTextField::write(network.serverName, QStringLiteral("Lobby"));
        storeStatic(network.interfaces[0], 0, "192.0.2.20");
        storeStatic(network.interfaces[1], 1, "192.0.2.40");
        // The record and the answers have to be in place before refreshSetting() below, which
        // loads the page from them.
        holdNetwork(network);
        answerInterfaceSet(1);
        page = std::make_unique<UiNetworkSettingForm>();
        // After the page: its dialogs stay without a parent.
        UiGlobalHolder::getInstance()->setMainWindow(&window);
        window.frame.resize(1200, 800);
        page->show();
        page->refreshSetting();
        // Puts the calls made by loading before the mark, so a test sees only those it causes
        // itself.
        markCalls();
    }
    // The page goes first, while what the base fixture set up is still there.
    void TearDown() override {
        page.reset();
        SystemPageFixture::TearDown();
    }

    // Setting the server name always succeeds; `result` decides only the interface set, with 1 for
    // accepted and 0 for refused. The copy sizes have the argument bytes recorded: for an
    // interface the first argument is its number and the second its whole record, while for the
    // name only the second is kept.
    void answerInterfaceSet(int result) {
        SettingScript name = SettingScript::answering(1);
        name.secondCopySize = sizeof(network.serverName);
        answer(SettingExport::Set, kServerNameSetting, name);
        SettingScript one = SettingScript::answering(static_cast<KyvCode>(result));
        one.firstCopySize = sizeof(int32_t);
        one.secondCopySize = sizeof(NetworkInterfaceRecord);
        answer(SettingExport::Set, kInterfaceSetting, one);
    }

    template <typename T> T* child(const char* name) const { return namedChild<T>(*page, name); }
    QTabWidget* tabs() const { return child<QTabWidget>("ipSettingTabWidget"); }
    QLineEdit* serverName() const { return child<QLineEdit>("serverNameLineEdit"); }
    // Looks inside the given tab, because both network tabs hold a form of this type and a search
    // from the page could return the wrong one.
    UINetworkIpSettingForm* form(const char* tab) const {
        return child<QWidget>(tab)->findChild<UINetworkIpSettingForm*>();
    }
    // The edits carry the same object names on both network tabs, so the tab has to narrow the
    // search here too.
    QLineEdit* formEdit(const char* tab, const char* name) const {
        return child<QWidget>(tab)->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Sends key presses, which Qt reports as edits by the user, unlike setText(). The text is
    // added at the cursor: "2" after the loaded "Lobby" gives "Lobby2".
    void typeName(const QString& text) { QTest::keyClicks(serverName(), text); }

    // A change here reaches the page once the record is passed to holdNetwork() again and the page
    // next reads it.
    NetworkSettingRecord network{};
    FramedSetupArea window;
    std::unique_ptr<UiNetworkSettingForm> page;
};

TEST_F(NetworkPageTest, ThePageRegistryMakesThisPageOnTheFirstOfItsThreeTabs) {
    // Must come before createSetupPage(), which finds the page by its registered name.
    registerSetupPages();
    // The caller owns the page made by the registry.
    std::unique_ptr<UiFormObject> made(createSetupPage("UiNetworkSettingForm"));
    auto* networkPage = dynamic_cast<UiNetworkSettingForm*>(made.get());
    ASSERT_NE(networkPage, nullptr);
    auto* madeTabs = namedChild<QTabWidget>(*networkPage, "ipSettingTabWidget");
    ASSERT_EQ(madeTabs->count(), 3);
    EXPECT_EQ(madeTabs->currentIndex(), 0);
    EXPECT_EQ(madeTabs->tabText(0), "Network1");
    EXPECT_EQ(madeTabs->tabText(1), "Network2");
    EXPECT_EQ(madeTabs->tabText(2), "Advanced");
    EXPECT_EQ(madeTabs->widget(2), namedChild<QWidget>(*networkPage, "widget"));
    auto* name = namedChild<QLineEdit>(*networkPage, "serverNameLineEdit");
    EXPECT_EQ(name->maxLength(), 32);
    EXPECT_EQ(name->minimumHeight(), 22);
    EXPECT_EQ(name->maximumHeight(), 22);
    // Asks for isHidden() because this page is never shown: isVisible() would be false for every
    // button on it.
    EXPECT_TRUE(namedChild<QPushButton>(*networkPage, "backToRootPushButton")->isHidden());
    EXPECT_EQ(namedChild<QPushButton>(*networkPage, "upnpPushButton")->text(), "Setting");
    EXPECT_FALSE(networkPage->isModified());
}

TEST_F(NetworkPageTest, RefreshShowsTheRecordAndLeavesNothingModified) {
    EXPECT_EQ(serverName()->text(), "Lobby");
    // The second form is filled as well, although its tab is not the current one.
    EXPECT_EQ(formEdit("tab_network2", "ipLineEdit")->text(), "192.0.2.40");
    EXPECT_FALSE(page->isModified());
}

TEST_F(NetworkPageTest, TheNameEditedOnTheFirstTabTravelsWithItsApplyAndThePageReloads) {
    typeName(QStringLiteral("2"));
    ASSERT_TRUE(page->isModified());
    // The page reloads after the apply and shows what is held then; without this change it would
    // go back to "Lobby".
    FixedTextField::write(network.serverName, QStringLiteral("Lobby2"));
    holdNetwork(network);

    page->apply();

    // The name is sent before the interface, and the reads come only after both sets.
    EXPECT_EQ(callNamesSinceMark(), (Names{"set 1200001", "set 1210000", "get 1200000", "get 1200000"}));
    const SettingCall name = onlyCall(SettingExport::Set, kServerNameSetting);
    ASSERT_EQ(name.secondBytes.size(), 32u);
    EXPECT_EQ(FixedTextField::read(reinterpret_cast<const char*>(name.secondBytes.data()), 32), "Lobby2");
    const SettingCall interfaceSet = onlyCall(SettingExport::Set, kInterfaceSetting);
    ASSERT_EQ(interfaceSet.firstBytes.size(), sizeof(int32_t));
    // The first byte of the interface number, enough to tell 0 from 1 on a little-endian machine.
    EXPECT_EQ(interfaceSet.firstBytes[0], 0);
    EXPECT_EQ(serverName()->text(), "Lobby2");
    EXPECT_FALSE(page->isModified());
}

TEST_F(NetworkPageTest, OnTheSecondTabTheNameTravelsWithTheSecondInterface) {
    // Nothing is modified yet, so the switch raises no question.
    tabs()->setCurrentIndex(1);
    typeName(QStringLiteral("X"));
    // The name is shared by the tabs, so the edit is charged to the form of the current one, and
    // apply() then sends that interface.
    EXPECT_TRUE(form("tab_network2")->isModified());
    EXPECT_FALSE(form("tab_network1")->isModified());

    page->apply();

    const SettingCall interfaceSet = onlyCall(SettingExport::Set, kInterfaceSetting);
    ASSERT_EQ(interfaceSet.firstBytes.size(), sizeof(int32_t));
    EXPECT_EQ(interfaceSet.firstBytes[0], 1);
}

TEST_F(NetworkPageTest, OnTheAdvancedTabTheNameMarksNothingAndApplySendsNothing) {
    // This tab has no interface form that could carry the name, so there is nothing to mark or
    // send.
    tabs()->setCurrentIndex(2);
    ASSERT_EQ(tabs()->currentIndex(), 2);
    typeName(QStringLiteral("3"));

    EXPECT_FALSE(page->isModified());
    page->apply();
    EXPECT_TRUE(callNamesSinceMark().empty());
}

TEST_F(NetworkPageTest, ARefusedApplyLeavesThePageModified) {
    answerInterfaceSet(0);
    typeName(QStringLiteral("2"));
    // Has to exist before apply(): a modal box holds up the call that opens it until it is
    // answered.
    ModalBoxAnswerer boxes;

    page->apply();

    EXPECT_TRUE(page->isModified());
    EXPECT_EQ(boxes.boxes().size(), 1);
    // The typed name is still there because a refused apply does not reload the page, so the
    // operator can try again.
    EXPECT_EQ(serverName()->text(), "Lobby2");
}

TEST_F(NetworkPageTest, LeavingATabWithAnInvalidStaticAddressWarnsAndStays) {
    // One empty field is enough to make the static address invalid, and the page then warns
    // instead of asking whether to apply.
    formEdit("tab_network1", "gatewayLineEdit")->clear();
    ModalBoxAnswerer boxes;

    tabs()->setCurrentIndex(1);

    EXPECT_EQ(tabs()->currentIndex(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().front().text, "Invalid IP address!");
    // The name still marks the first interface.
    form("tab_network1")->setModified(false);
    typeName(QStringLiteral("4"));
    EXPECT_TRUE(form("tab_network1")->isModified());
    // The switch that was turned back must not leave the second interface as the one the name
    // belongs to.
    EXPECT_FALSE(form("tab_network2")->isModified());
}

TEST_F(NetworkPageTest, CancelInTheApplyQuestionKeepsTheTabAndTheEdit) {
    typeName(QStringLiteral("2"));
    ModalBoxAnswerer boxes(QMessageBox::Cancel);

    tabs()->setCurrentIndex(1);

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().front().title, "Apply");
    EXPECT_EQ(boxes.boxes().front().text, kApplyQuestion);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(serverName()->text(), "Lobby2");
    EXPECT_TRUE(page->isModified());
    // Cancel neither sends the edit nor reads the stored values again.
    EXPECT_TRUE(callNamesSinceMark().empty());
}

TEST_F(NetworkPageTest, NoInTheApplyQuestionDropsTheEditAndSwitches) {
    typeName(QStringLiteral("2"));
    ModalBoxAnswerer boxes(QMessageBox::No);

    tabs()->setCurrentIndex(1);

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // The name edit stays in view on the new tab, so dropping the edit has to restore the stored
    // name there.
    EXPECT_EQ(serverName()->text(), "Lobby");
    EXPECT_FALSE(page->isModified());
    EXPECT_TRUE(callNamesSinceMark().empty());
}

TEST_F(NetworkPageTest, YesInTheApplyQuestionAppliesAndSwitchesUnlessRefused) {
    typeName(QStringLiteral("2"));
    // This one answerer serves both questions of the test.
    ModalBoxAnswerer boxes(QMessageBox::Yes);
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // Looked up now, while the first switch has caused the only interface set.
    EXPECT_EQ(onlyCall(SettingExport::Set, kInterfaceSetting).firstBytes[0], 0);

    // From here the interface set is refused, so answering Yes must end with the switch back
    // undone and the second form still modified.
    answerInterfaceSet(0);
    typeName(QStringLiteral("7"));
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(form("tab_network2")->isModified());
}

// Typed as an operator types, with the setup area there: the typed addresses mark the page and stay in the
// edits only, so that DHCP and back to static shows the addresses the recorder holds, and an apply after that
// sends those.
TEST_F(NetworkPageTest, StaticThenDhcpThenStaticShowsTheStoredAddressesAgain) {
    FixedTextField::write(network.interfaces[0].currentAddress.ipAddress, QStringLiteral("198.51.100.7"));
    holdNetwork(network);
    page->refreshSetting();
    QWidget* tab = child<QWidget>("tab_network1");
    const auto radio = [tab](const char* name) {
        auto* button = tab->findChild<QRadioButton*>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    };
    // Clicks near the left edge, where the indicator is; the middle of a button wider than its
    // text may not react.
    const auto clickRadio = [](QRadioButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    };
    QLineEdit* ip = formEdit("tab_network1", "ipLineEdit");
    QLineEdit* gateway = formEdit("tab_network1", "gatewayLineEdit");
    ASSERT_TRUE(radio("staticIpRadioButton")->isChecked());
    ASSERT_FALSE(page->isModified());
    for (QLineEdit* edit : {ip, gateway}) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        QTest::keyClick(edit, Qt::Key_End);
        // The size is read anew on each pass, so this empties the edit only if displayText() keeps
        // its length while characters go, as with an input mask. A text shrinking from 10
        // characters would stop the loop after five.
        for (int character = 0; character < edit->displayText().size(); ++character) {
            QTest::keyClick(edit, Qt::Key_Backspace);
        }
        QTest::keyClicks(edit, QStringLiteral("10.9.8.7"));
    }
    // Makes sure the typing really replaced the address; otherwise the return to the stored one
    // below would prove nothing.
    ASSERT_EQ(ip->text(), "10.9.8.7");
    ASSERT_TRUE(page->isModified());

    clickRadio(radio("dhcpRadioButton"));
    EXPECT_EQ(ip->text(), "198.51.100.7");
    clickRadio(radio("staticIpRadioButton"));

    EXPECT_EQ(ip->text(), "192.0.2.20");
    EXPECT_EQ(gateway->text(), "192.0.2.1");
    EXPECT_EQ(formEdit("tab_network1", "maskLineEdit")->text(), "255.255.255.0");
    page->apply();
    const SettingCall sent = onlyCall(SettingExport::Set, kInterfaceSetting);
    // Ensures that the copy below stays within the recorded bytes.
    ASSERT_GE(sent.secondBytes.size(), sizeof(NetworkInterfaceRecord));
    NetworkInterfaceRecord record{};
    std::memcpy(&record, sent.secondBytes.data(), sizeof(record));
    EXPECT_EQ(FixedTextField::read(record.staticAddress.ipAddress), "192.0.2.20");
    EXPECT_EQ(FixedTextField::read(record.staticAddress.gateway), "192.0.2.1");
}

TEST_F(NetworkPageTest, RefreshGoesBackToTheFirstTabUnmodified) {
    tabs()->setCurrentIndex(1);
    typeName(QStringLiteral("5"));
    page->setModified(true);
    // Has No ready for any question raised on the way; the test does not count the boxes.
    ModalBoxAnswerer boxes(QMessageBox::No);

    page->refreshSetting();

    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_FALSE(form("tab_network1")->isModified());
    EXPECT_FALSE(form("tab_network2")->isModified());
    EXPECT_FALSE(page->isModified());
    EXPECT_EQ(serverName()->text(), "Lobby");
}

// Shown with show(): the click returns while the dialog is still open.
template <typename Dialog> Dialog* openModalDialog() {
    // The cast gives null both when no modal dialog is open and when it is of another type.
    // EXPECT_NE does not end the test, so callers check the result before using it.
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    EXPECT_NE(dialog, nullptr);
    if (dialog != nullptr) {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isModal());
    }
    return dialog;
}

TEST_F(NetworkPageTest, TheTransmittingCamerasDialogReadsTheCameraListFirstAndShowsItsSlots) {
    // Only the handle's value is needed, to script the answer and to compare the call, so it is
    // returned at once.
    KyvHandle cameraService = manager->getServiceHandle(a.dvrId, kCameraService, true);
    ASSERT_NE(cameraService, nullptr);
    manager->returnServiceHandle(a.dvrId, kCameraService);
    SettingScript eight = SettingScript::answering(KYVCODE_S_OKAY);
    // Writes a capacity of 8 into the list passed by the caller, which decides how many camera
    // boxes the dialog shows.
    eight.fill = [](void*, void* list) { static_cast<CameraSettingList*>(list)->capacity = 8; };
    settings.script(SettingExport::Get, cameraService, kCameraListSetting, eight);
    tabs()->setCurrentIndex(2);
    // Counted after the tab switch, so calls[before] is the first call the click itself makes.
    const size_t before = newCalls().size();

    QTest::mouseClick(child<QPushButton>("transmittCameraPushButton_2"), Qt::LeftButton);

    const std::vector<SettingCall> calls = newCalls();
    ASSERT_GT(calls.size(), before);
    EXPECT_EQ(calls[before].id, kCameraListSetting);
    EXPECT_EQ(calls[before].handle, cameraService);
    auto* dialog = openModalDialog<UiTransmittingCamerasDialog>();
    ASSERT_NE(dialog, nullptr);
    int shown = 0;
    for (const QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        // This box stands for all cameras and has no number to compare.
        if (box->objectName() == QLatin1String("allCheckBox")) {
            continue;
        }
        const int camera = box->text().toInt();
        // Boxes beyond the capacity exist but stay hidden: with 8, camera 8 is visible and camera
        // 9 is not.
        EXPECT_EQ(box->isVisible(), camera >= 1 && camera <= 8) << camera;
        shown += box->isVisible() ? 1 : 0;
    }
    // The loop alone would also pass if boxes were missing; the count requires all eight.
    EXPECT_EQ(shown, 8);
    dialog->hide();
}

TEST_F(NetworkPageTest, TheOtherAdvancedDialogsOpenWithoutARequest) {
    tabs()->setCurrentIndex(2);
    // Sets the mark after the tab switch, so that only opening the dialogs is measured.
    markCalls();

    QTest::mouseClick(child<QPushButton>("upnpPushButton"), Qt::LeftButton);
    if (auto* upnp = openModalDialog<UiUpnpDialog>(); upnp != nullptr) {
        // Each dialog is hidden before the next click, because an open modal dialog blocks the
        // page's buttons and would still be the active one.
        upnp->hide();
    }
    QTest::mouseClick(child<QPushButton>("bandwidthPushButton"), Qt::LeftButton);
    if (auto* bandwidth = openModalDialog<UiBandwidthSettingDialog>(); bandwidth != nullptr) {
        bandwidth->hide();
    }
    QTest::mouseClick(child<QPushButton>("portPushButton"), Qt::LeftButton);
    if (auto* port = openModalDialog<UiSystemNetworkPortDialog>(); port != nullptr) {
        port->hide();
    }

    EXPECT_TRUE(callNamesSinceMark().empty());
}

} // namespace
} // namespace setuptest
