// The network interface form driven as an operator drives it, against the settings library's stand-in behind
// the real command gate and connection manager.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FramedSetupArea.h"
#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/system/UINetworkIpSettingForm.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// Drives the form with clicks, keys and the clipboard, then compares what it shows, stores and
// sends with a seeded record. The fixture fills one interface of the record, hands the form
// pointers into it and marks the call log as the last step of opening, so a test checks only the
// calls made after that. Scripted answers decide how a set ends, and a test that wants a refusal
// replaces them before it applies. Message boxes are gathered by a ModalBoxAnswerer, created
// before the action that may show one. Two parameterized suites run address checks and key
// sequences through the same fixture.
void storeText(char* field, size_t width, const char* text) {
    std::memset(field, 0, width);
    // Stopping at width - 1 leaves the zeroed last byte as the terminator: a 40-character text in
    // a 32-byte field would keep 31 characters.
    std::strncpy(field, text, width - 1);
}

// Takes the width from the array type, so it cannot disagree with the field; a plain pointer does
// not match this overload and has to pass its width.
template <size_t N> void storeText(char (&field)[N], const char* text) {
    storeText(field, N, text);
}

// Sets three addresses and leaves the rest of the block as it was, which is why the DNS edit
// starts out empty in these tests.
void storeAddresses(IpAddressBlock& block, const char* ip, const char* mask, const char* gateway) {
    storeText(block.ipAddress, ip);
    storeText(block.subnetMask, mask);
    storeText(block.gateway, gateway);
}

// Owns the record, the server name edit and the form. The form works on raw pointers to the first
// two, so both have to outlive it.
class NetworkIpSettingFormTest : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        setCurrentSetupDevice(a.dvrId);
        // Both sets succeed unless a test calls answerSets again with another result.
        answerSets(1);
        network = std::make_unique<IfSystemNetwork>();
        NetworkSettingRecord& stored = *network->getRecord();
        storeText(stored.serverName, "recorder-a");
        NetworkInterfaceRecord& first = stored.interfaces[0];
        first.id = 0;
        // Mode 1 is the static one, so the form opens showing staticAddress.
        first.basics.addressMode = 1;
        first.basics.defaultGateway = 1;
        storeText(first.basics.macAddress, "00-11-22-33-44-55");
        storeAddresses(first.staticAddress, "192.0.2.20", "255.255.255.0", "192.0.2.1");
        storeAddresses(first.currentAddress, "198.51.100.7", "255.255.0.0", "198.51.100.1");
        storeText(first.pppoe.userId, "dial");
        storeText(first.ddns.domainName, "cam.example");
        storeText(first.ddns.userId, "ddns-user");
        storeText(first.ddns.password, "ddns-secret");
        first.ddns.enabled = 1;
        first.ddns.providerIndex = 1;
        // Differs from the ports that come with the providers (80, 1053 and 8080), so a test can
        // tell the record's port from a provider's.
        first.ddns.serverPort = 8245;
    }
    void TearDown() override {
        // The holder keeps a plain pointer to a member of this fixture; left set, it would dangle
        // once the test object is gone.
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
        // The form goes before the network object because it points into that object's record.
        form.reset();
        network.reset();
        SetupRequestFixture::TearDown();
    }

    // Scripts the two sets an Apply makes. The name set always succeeds, so the argument decides
    // only how the interface set ends.
    void answerSets(int interfaceResult) {
        SettingScript name = SettingScript::answering(1);
        name.secondCopySize = sizeof(NetworkSettingRecord);
        answer(SettingExport::Set, 1200001, name);
        SettingScript one = SettingScript::answering(interfaceResult);
        one.firstCopySize = sizeof(int32_t);
        one.secondCopySize = sizeof(NetworkInterfaceRecord);
        answer(SettingExport::Set, 1210000, one);
    }

    // Wires the form to the fixture's record and shows it. A test that needs different record
    // contents or answers while the form fills has to set them before this call.
    void openForm(const QString& capabilityFile = QString()) {
        form = std::make_unique<UINetworkIpSettingForm>();
        form->setNetworkSetting(network.get());
        form->setInterfaceRecord(&interfaceRecord());
        form->setPppoeRecord(&interfaceRecord().pppoe);
        form->setServerNameLineEdit(&serverName);
        form->setInterfaceIndex(0);
        form->setCapabilityFilePath(capabilityFile);
        // Fills the widgets through the pointers handed over above, so it has to follow all the
        // setters.
        form->resetUIFromSDK();
        form->show();
        // After the form: an edit marks the form modified only inside the main window's setup area.
        window.frame.resize(1200, 800);
        UiGlobalHolder::getInstance()->setMainWindow(&window);
        // Last, so that callNamesSinceMark leaves out whatever opening the form called.
        markCalls();
    }

    // A reference into the live record, not a copy: changing it changes what the form reads at its
    // next reset, and it ends with network.
    NetworkInterfaceRecord& interfaceRecord() { return network->getRecord()->interfaces[0]; }
    template <typename T> T* child(const char* name) const { return namedChild<T>(*form, name); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    // On the indicator: a radio button or box takes clicks only on its indicator and text.
    void click(const char* name) {
        QAbstractButton* button = child<QAbstractButton>(name);
        // Without a position QTest clicks the middle of the widget, which can lie beyond the end
        // of a short label.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    std::unique_ptr<IfSystemNetwork> network;
    // Lives outside the form, which fills it on reset and takes the new server name from it on
    // Apply.
    QLineEdit serverName;
    std::unique_ptr<UINetworkIpSettingForm> form;
    FramedSetupArea window;
};

// One row of the address check. The name becomes part of the test's name, so it has to be unique
// and free of blanks; mode is the object name of the radio button to click.
struct AddressCase {
    const char* name;
    const char* mode;
    const char* ip;
    const char* mask;
    const char* gateway;
    const char* dns;
    bool valid;
};

class AddressCheckTest : public NetworkIpSettingFormTest, public testing::WithParamInterface<AddressCase> {};

TEST_P(AddressCheckTest, OnlyCompleteStaticAddressesPass) {
    const AddressCase& check = GetParam();
    openForm();
    // The mode comes before the texts because switching it reloads the address edits from the
    // record and would overwrite them.
    click(check.mode);
    // setText also works on a disabled edit, so the DHCP row can place an impossible address where
    // an operator could not type.
    edit("ipLineEdit")->setText(QString::fromLatin1(check.ip));
    edit("maskLineEdit")->setText(QString::fromLatin1(check.mask));
    edit("gatewayLineEdit")->setText(QString::fromLatin1(check.gateway));
    edit("dnsLineEdit")->setText(QString::fromLatin1(check.dns));
    ModalBoxAnswerer boxes;

    EXPECT_EQ(form->isIpInputValid(), check.valid);

    if (check.valid) {
        EXPECT_TRUE(boxes.boxes().isEmpty());
        return;
    }
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "");
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid IP address!");
    // A single button: the box only informs and offers no choice.
    EXPECT_EQ(boxes.boxes()[0].buttons.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AddressCheckTest,
    testing::Values(
        AddressCase{"StaticWithoutDns", "staticIpRadioButton", "192.168.1.10", "255.255.255.0", "192.168.1.1", "",
                    true},
        AddressCase{"StaticEmptyGateway", "staticIpRadioButton", "192.168.1.10", "255.255.255.0", "", "", false},
        AddressCase{"StaticIpAbove255", "staticIpRadioButton", "300.1.1.1", "255.255.255.0", "192.168.1.1", "",
                    false},
        AddressCase{"StaticHalfTypedGateway", "staticIpRadioButton", "192.168.1.10", "255.255.255.0", "192.168", "",
                    false},
        AddressCase{"StaticBadDns", "staticIpRadioButton", "192.168.1.10", "255.255.255.0", "192.168.1.1", "1.2.3",
                    false},
        AddressCase{"DhcpAnything", "dhcpRadioButton", "300.1.1.1", "", "192.168", "", true},
        AddressCase{"PppoeAnything", "pppoeRadioButton", "", "999.999.999.999", "", "1", true}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

// The check on leaving a field shows its box once the focus has moved and the click has ended, after the
// posted events ran.
void runPostedChecks() {
    // Checking the number of boxes without this step could pass merely because the deferred check
    // had not run yet.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// An operator's ways of replacing or changing an address edit's text, after a click into it.
enum class Keys { SelectAllType, SelectAllPaste, PasteIntoAddress, EndBackspace, SelectAllBackspace };

// One way of changing one edit. The typed text serves as keystrokes or as clipboard contents,
// depending on keys, and stays empty for the Backspace rows.
struct AddressKeysCase {
    const char* name;
    const char* edit;
    Keys keys;
    const char* typed;
    const char* expected;
};

// googletest finds this by its argument's namespace and prints the row's name in a failure instead
// of the struct's raw bytes.
void PrintTo(const AddressKeysCase& typing, std::ostream* out) {
    *out << typing.name;
}

class AddressKeysTest : public NetworkIpSettingFormTest, public testing::WithParamInterface<AddressKeysCase> {
protected:
    void press(QLineEdit* target, const AddressKeysCase& typing) {
        // Set for every row, even those that do not paste, so no text of an earlier row stays on
        // the clipboard.
        QGuiApplication::clipboard()->setText(QString::fromLatin1(typing.typed));
        switch (typing.keys) {
        case Keys::SelectAllType:
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(target, QString::fromLatin1(typing.typed));
            break;
        case Keys::SelectAllPaste:
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            break;
        case Keys::PasteIntoAddress:
            // No selection first: the cursor stands inside the old address, and the paste is still
            // expected to replace all of it rather than be inserted there.
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            break;
        case Keys::EndBackspace:
            QTest::keyClick(target, Qt::Key_End);
            QTest::keyClick(target, Qt::Key_Backspace);
            break;
        case Keys::SelectAllBackspace:
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_Backspace);
            break;
        }
    }
};

// About the second character of an address edit's text.
constexpr int kSecondCharacter = 12;

// Every edit starts from an address of the record (the DNS from one set into the empty field), is clicked
// into at its second character and then left with Tab.
TEST_P(AddressKeysTest, TakesTheKeysAsAPersonExpectsAndLeavesWithoutAWarning) {
    const AddressKeysCase& typing = GetParam();
    openForm();
    // Widgets get keyboard focus only in an active window; without the wait the focus checks below
    // would depend on timing.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* target = edit(typing.edit);
    // The three dots are what an empty address edit returns as its text.
    if (target->text() == "...") {
        target->setText(QStringLiteral("192.0.2.53"));
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(kSecondCharacter, target->height() / 2));
    ASSERT_TRUE(target->hasFocus());
    ModalBoxAnswerer boxes;

    press(target, typing);
    QTest::keyClick(target, Qt::Key_Tab);
    runPostedChecks();

    EXPECT_EQ(target->text(), typing.expected);
    EXPECT_FALSE(target->hasFocus());
    // The streamed text is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().first().text.toStdString();
    EXPECT_TRUE(form->isModified());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, AddressKeysTest,
    testing::Values(
        AddressKeysCase{"IpSelectAllTyping", "ipLineEdit", Keys::SelectAllType, "10.1.20.30", "10.1.20.30"},
        AddressKeysCase{"MaskSelectAllTyping", "maskLineEdit", Keys::SelectAllType, "255.255.0.0", "255.255.0.0"},
        AddressKeysCase{"GatewaySelectAllTyping", "gatewayLineEdit", Keys::SelectAllType, "10.1.0.1", "10.1.0.1"},
        AddressKeysCase{"DnsSelectAllTyping", "dnsLineEdit", Keys::SelectAllType, "8.8.4.4", "8.8.4.4"},
        AddressKeysCase{"MaskSelectAllPaste", "maskLineEdit", Keys::SelectAllPaste, "255.255.255.128",
                        "255.255.255.128"},
        AddressKeysCase{"GatewayPasteReplacesTheAddress", "gatewayLineEdit", Keys::PasteIntoAddress,
                        " 172.16.0.1\n", "172.16.0.1"},
        AddressKeysCase{"IpPasteOfACopiedAddressEdit", "ipLineEdit", Keys::PasteIntoAddress, "10 .0  .0  .7  ",
                        "10.0.0.7"},
        AddressKeysCase{"IpBackspaceAtTheEnd", "ipLineEdit", Keys::EndBackspace, "", "192.0.2.2"},
        AddressKeysCase{"DnsSelectAllBackspace", "dnsLineEdit", Keys::SelectAllBackspace, "", "..."}),
    [](const testing::TestParamInfo<AddressKeysCase>& info) { return info.param.name; });

// Leaving a field with an address no typing can complete warns once the focus has moved, and again only
// for another text; Apply warns on its own, without the leaving's box on top. The form's window is made
// active again after each box, as the desktop does.
TEST_F(NetworkIpSettingFormTest, LeavingAnImpossibleAddressWarnsOnceForThatText) {
    openForm();
    // Returns the result instead of asserting, because a fatal assertion needs a function that
    // returns void; the callers wrap it in ASSERT_TRUE.
    const auto activate = [this] {
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    };
    ASSERT_TRUE(activate());
    QLineEdit* ip = edit("ipLineEdit");
    QLineEdit* mask = edit("maskLineEdit");
    ModalBoxAnswerer boxes;
    QTest::mouseClick(ip, Qt::LeftButton);
    QTest::keyClick(ip, Qt::Key_A, Qt::ControlModifier);
    // 300 is above 255, so no further typing could make this a valid address.
    QTest::keyClicks(ip, QStringLiteral("300.1.1.1"));

    QTest::mouseClick(mask, Qt::LeftButton);
    runPostedChecks();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid IP address!");
    EXPECT_EQ(ip->text(), "300.1.1.1");
    ASSERT_TRUE(activate());
    // The warning leaves the focus where the operator put it and does not pull it back to the bad
    // field.
    EXPECT_TRUE(mask->hasFocus());

    QTest::mouseClick(ip, Qt::LeftButton);
    QTest::mouseClick(mask, Qt::LeftButton);
    runPostedChecks();
    EXPECT_EQ(boxes.boxes().size(), 1) << "the same text again";

    // Clicking Apply also takes the focus from the address edit, so two warnings could arise here;
    // the total going from 1 to 2 shows that only one did.
    QTest::mouseClick(ip, Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("applyPushButton"), Qt::LeftButton);
    runPostedChecks();
    EXPECT_EQ(boxes.boxes().size(), 2) << "Apply's own warning, alone";
    // An invalid address stops Apply before anything is sent, even the server name.
    EXPECT_TRUE(callNamesSinceMark().empty());

    ASSERT_TRUE(activate());
    QTest::mouseClick(ip, Qt::LeftButton);
    QTest::keyClick(ip, Qt::Key_End);
    QTest::keyClick(ip, Qt::Key_Backspace);
    QTest::keyClicks(ip, QStringLiteral("9"));
    QTest::keyClick(ip, Qt::Key_Tab);
    runPostedChecks();
    EXPECT_EQ(boxes.boxes().size(), 3) << "another impossible text: " << ip->text().toStdString();
}

TEST_F(NetworkIpSettingFormTest, ApplyWritesTheStaticBlockKeepsTheDdnsWordsAndSendsBothSets) {
    openForm();
    EXPECT_EQ(edit("ipLineEdit")->text(), "192.0.2.20");
    EXPECT_EQ(serverName.text(), "recorder-a");
    serverName.setText(QStringLiteral("renamed"));
    edit("ipLineEdit")->setText(QStringLiteral("192.168.1.10"));
    // Longer than the 32-byte user field, to show the cut: 31 characters and a terminator remain.
    edit("userIdLineEdit")->setText(QString(40, QLatin1Char('u')));
    edit("passwordLineEdit")->setText(QStringLiteral("pppoe-secret"));
    QSignalSpy updates(form.get(), &UINetworkIpSettingForm::updateInformationSignal);

    form->onapplyPushButtonclicked();

    // The order matters: the whole setting with the name, then the interface, then a fresh read
    // once both sets succeeded.
    EXPECT_EQ(callNamesSinceMark(), (Names{"set 1200001", "set 1210000", "get 1200000"}));
    EXPECT_EQ(updates.count(), 1);
    const NetworkInterfaceRecord& stored = interfaceRecord();
    EXPECT_EQ(stored.basics.addressMode, 1);
    EXPECT_EQ(stored.basics.defaultGateway, 1);
    // Compares the field's full 32 bytes, so remains of an older text behind the terminator would
    // fail, which a string comparison would miss.
    EXPECT_EQ(std::memcmp(stored.staticAddress.ipAddress, "192.168.1.10\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32),
              0);
    EXPECT_EQ(std::string(stored.pppoe.userId, 32), std::string(31, 'u') + '\0');
    EXPECT_STREQ(stored.pppoe.password, "pppoe-secret");
    // The DDNS values and the MAC address were not edited; they have to survive because the
    // interface is sent as one block and would otherwise be overwritten.
    EXPECT_EQ(stored.ddns.enabled, 1);
    EXPECT_EQ(stored.ddns.serverPort, 8245);
    EXPECT_STREQ(stored.basics.macAddress, "00-11-22-33-44-55");

    const SettingCall name = onlyCall(SettingExport::Set, 1200001);
    // The sizes pin the layout of the records passed to the library; a field added or resized in
    // either struct shows up here.
    ASSERT_EQ(name.secondBytes.size(), 1348u);
    EXPECT_STREQ(reinterpret_cast<const char*>(name.secondBytes.data()), "renamed");
    const SettingCall one = onlyCall(SettingExport::Set, 1210000);
    ASSERT_EQ(one.firstBytes.size(), 4u);
    // The first argument of this set carries the interface index, 0 as given to setInterfaceIndex.
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(one.firstBytes.data()), 0);
    ASSERT_EQ(one.secondBytes.size(), 568u);
    EXPECT_EQ(std::memcmp(one.secondBytes.data(), &stored, 568), 0);
    EXPECT_FALSE(child<QPushButton>("applyPushButton")->isEnabled());
}

TEST_F(NetworkIpSettingFormTest, ARefusedInterfaceSetShowsTheCautionAndStaysModified) {
    // Replaces the interface answer from SetUp; the name set before it still succeeds, so the
    // refusal comes halfway through the Apply.
    answerSets(4001503);
    openForm();
    edit("ipLineEdit")->setText(QStringLiteral("192.168.1.10"));
    click("staticIpRadioButton");
    QSignalSpy updates(form.get(), &UINetworkIpSettingForm::updateInformationSignal);
    ModalBoxAnswerer boxes;

    QTest::mouseClick(child<QPushButton>("applyPushButton"), Qt::LeftButton);

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Caution");
    EXPECT_FALSE(boxes.boxes()[0].text.isEmpty());
    // There is no read after a refusal, unlike after a successful Apply.
    EXPECT_EQ(callNamesSinceMark(), (Names{"set 1200001", "set 1210000"}));
    EXPECT_EQ(updates.count(), 0);
    EXPECT_TRUE(form->isModified());
    // Both buttons stay usable, so the operator can try again or give up the edits.
    EXPECT_TRUE(child<QPushButton>("applyPushButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cancelPushButton")->isEnabled());
}

TEST_F(NetworkIpSettingFormTest, CancelSendsNothingAndShowsTheRecord) {
    openForm();
    edit("ipLineEdit")->setText(QStringLiteral("10.0.0.1"));
    edit("idLineEdit")->setText(QStringLiteral("other"));
    // Sets the state that the last check expects to be cleared; without it that check could pass
    // on a form that was never modified.
    form->setModified(true);

    QTest::mouseClick(child<QPushButton>("cancelPushButton"), Qt::LeftButton);

    EXPECT_TRUE(callNamesSinceMark().empty());
    // With no call made, the old values can only come from the record still in memory.
    EXPECT_EQ(edit("ipLineEdit")->text(), "192.0.2.20");
    EXPECT_EQ(edit("idLineEdit")->text(), "ddns-user");
    EXPECT_FALSE(form->isModified());
}

TEST_F(NetworkIpSettingFormTest, ModesSwitchTheBlocksRefreshAndTheDdnsGroup) {
    openForm();
    QPushButton* refresh = child<QPushButton>("refreshPushButton");
    EXPECT_FALSE(refresh->isEnabled());
    edit("ipLineEdit")->setText(QStringLiteral("10.0.0.1"));

    click("dhcpRadioButton");
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ(edit("ipLineEdit")->text(), "198.51.100.7");
    EXPECT_FALSE(edit("ipLineEdit")->isEnabled());
    click("pppoeRadioButton");
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_TRUE(child<QGroupBox>("ppoeGroupBox")->isEnabled());
    click("staticIpRadioButton");
    EXPECT_EQ(edit("ipLineEdit")->text(), "192.0.2.20");
    EXPECT_FALSE(child<QGroupBox>("ppoeGroupBox")->isEnabled());

    EXPECT_TRUE(child<QGroupBox>("DdnsGroupBox")->isEnabled());
    // The record has defaultGateway at 1, so this click clears the box, and the DDNS group is
    // disabled with it.
    click("defaultGatewayCheckBox");
    EXPECT_FALSE(child<QGroupBox>("DdnsGroupBox")->isEnabled());
    EXPECT_TRUE(form->isModified());
}

TEST_F(NetworkIpSettingFormTest, BuiltInProvidersGiveTheirFixedPorts) {
    // Built without openForm, so no record and no capability file has been given and the provider
    // list is the form's own.
    form = std::make_unique<UINetworkIpSettingForm>();
    QComboBox* providers = child<QComboBox>("ddnsServerNoComboBox");
    ASSERT_EQ(providers->count(), 2);
    EXPECT_EQ(providers->itemText(0), "ddns-a.invalid");

    // A combo box signals only a real change of index, so going to 1 and then back to 0 lets both
    // selections set their port.
    providers->setCurrentIndex(1);
    EXPECT_EQ(edit("serverPortLineEdit_2")->text(), "80");
    providers->setCurrentIndex(0);
    EXPECT_EQ(edit("serverPortLineEdit_2")->text(), "1053");
}

TEST_F(NetworkIpSettingFormTest, TheCapabilityFileNamesTheProvidersAndTheirPorts) {
    openForm(QStringLiteral(DDNS_CAPABILITY_FILE));
    QComboBox* providers = child<QComboBox>("ddnsServerNoComboBox");

    EXPECT_EQ(providers->currentIndex(), 1);
    EXPECT_EQ(providers->currentText(), "two.ddns.example");
    // 8080 comes with the selected provider and takes precedence over the 8245 in the record.
    EXPECT_EQ(edit("serverPortLineEdit_2")->text(), "8080");
    EXPECT_EQ(edit("idLineEdit")->text(), "ddns-user");
    EXPECT_EQ(edit("passwordLineEdit_2")->text(), "ddns-secret");
    EXPECT_EQ(edit("domainNameLineEdit")->text(), "cam.example");
    EXPECT_FALSE(form->isModified());

    // An index that matches no provider: the form falls back to entry 0 and shows 8245, the port
    // held in the record.
    interfaceRecord().ddns.providerIndex = 5;
    form->resetUIFromSDK();
    EXPECT_EQ(providers->currentIndex(), 0);
    EXPECT_EQ(edit("serverPortLineEdit_2")->text(), "8245");
}

TEST_F(NetworkIpSettingFormTest, ALanguageChangeKeepsTheRecordersProviders) {
    openForm(QStringLiteral(DDNS_CAPABILITY_FILE));
    QEvent change(QEvent::LanguageChange);

    // sendEvent handles the event before it returns and does not take ownership, so an event on
    // the stack is fine here.
    QCoreApplication::sendEvent(form.get(), &change);

    QComboBox* providers = child<QComboBox>("ddnsServerNoComboBox");
    // Still the name from the capability file; refilling the list with the built-in names would
    // show ddns-a.invalid here.
    EXPECT_EQ(providers->itemText(0), "one.ddns.example");
    EXPECT_EQ(providers->currentIndex(), 1);
    EXPECT_EQ(child<QPushButton>("applyPushButton")->text(), "Apply");
}

} // namespace
} // namespace setuptest
