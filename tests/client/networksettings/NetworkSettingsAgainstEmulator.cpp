// The network form and the UPnP dialog end to end: the real settings library over the real SDK, logged into
// the recorder emulator through the connection manager, whose settings store is read back after each change;
// the form also on the demo's recorder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DemoRecorderOptions.h"
#include "FramedSetupArea.h"
#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/system/UINetworkIpSettingForm.h"
#include "setup/system/UiUpnpDialog.h"

namespace {

// Changes a setting in the form or dialog and then looks for the resulting line in the emulator's
// settings store, so the whole way from widget to recorder is covered. Both fixtures start an
// emulator, log in on the port it reports and read the network record once; the widgets get
// pointers into that record and fill themselves from it. Teardown releases the record before
// closing the session and fails the test if a message box came up. One fixture starts from a seed
// file, the other from the demo's options.
const std::string kNetworkSeedFile = std::string(QUOR_SETTING_DATA) + "/network-interface-ddns-upnp.txt";

class NetworkSettingsAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        // A fatal failure inside open would only leave open itself; the macro makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
        network = std::make_unique<IfSystemNetwork>();
        // Fills the record through the session, so it has to come after the login and before a
        // widget takes pointers into the record.
        network->getNetwork();
    }
    void TearDown() override {
        network.reset();
        session.close();
        // Checked here so that it holds for every test of the fixture: a box means an operation
        // reported something unexpected.
        EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes().first().text.toStdString();
    }
    // Matches a whole line, value included, so a key stored with another value counts as absent.
    bool stored(const std::string& line) const {
        const std::vector<std::string> lines = emulator.settingStoreLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Declared first, so the folder exists before the emulator and the session are constructed and
    // is removed after them.
    testsupport::ScopedDataFolder dataFolder;
    // Port 0 lets the system pick a free port, which the session then gets from emulator.port(),
    // so parallel runs do not collide.
    testsupport::RecorderEmulatorProcess emulator{
        std::vector<std::string>{"--user", "ops:s3cret", "--port", "0", "--setting-file", kNetworkSeedFile}};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<IfSystemNetwork> network;
    ModalBoxAnswerer answerer;
};

TEST_F(NetworkSettingsAgainstEmulator, ANewStaticAddressLeavesTheDdnsOn) {
    UINetworkIpSettingForm form;
    form.setNetworkSetting(network.get());
    form.setInterfaceRecord(&network->getRecord()->interfaces[0]);
    form.setPppoeRecord(&network->getRecord()->interfaces[0].pppoe);
    form.setInterfaceIndex(0);
    form.resetUIFromSDK();
    form.show();
    auto* ip = form.findChild<QLineEdit*>(QStringLiteral("ipLineEdit"));
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->text(), "192.0.2.20");

    ip->setText(QStringLiteral("192.0.2.21"));
    // Calls the slot directly, so the test does not depend on the Apply button being enabled; this
    // fixture registers no main window.
    form.onapplyPushButtonclicked();

    EXPECT_TRUE(stored("1210002/0/55:192.0.2.21"));
    // DDNS was not touched, yet it belongs to the same interface record; its switch at 1 and its
    // port 8245 have to come through the Apply unchanged.
    EXPECT_TRUE(stored("1210005/0/38/type=19:1"));
    EXPECT_TRUE(stored("1210005/0/54/type=89:8245"));
}

TEST_F(NetworkSettingsAgainstEmulator, UpnpOffKeepsItsPort) {
    UiUpnpDialog dialog;
    dialog.setSettingTarget(network.get());
    dialog.setSettingBlock(&network->getRecord()->advanced);
    dialog.resetUIFromSDK();
    dialog.show();
    auto* enable = dialog.findChild<QCheckBox*>(QStringLiteral("enableCheckBox"));
    ASSERT_NE(enable, nullptr);
    // The click below toggles, so the box has to start checked or the test would switch UPnP on.
    ASSERT_TRUE(enable->isChecked());

    enable->click();
    dialog.accept();

    EXPECT_TRUE(stored("1200002/-1/38/type=90:0"));
    // Switching off changes only the flag; the port stays 8000 for the next time UPnP is switched
    // on.
    EXPECT_TRUE(stored("1200002/-1/143:8000"));
}

// The demo's recorder: interface 0 by static address, and no addresses from DHCP yet.
class NetworkSettingsOnTheDemoRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port(), QStringLiteral("admin"), QStringLiteral("admin")));
        network = std::make_unique<IfSystemNetwork>();
        network->getNetwork();
        form = std::make_unique<UINetworkIpSettingForm>();
        form->setNetworkSetting(network.get());
        form->setInterfaceRecord(&network->getRecord()->interfaces[0]);
        form->setPppoeRecord(&network->getRecord()->interfaces[0].pppoe);
        form->setInterfaceIndex(0);
        form->resetUIFromSDK();
        form->show();
        // After the form: an edit marks the form modified only inside the main window's setup area.
        window.frame.resize(1200, 800);
        UiGlobalHolder::getInstance()->setMainWindow(&window);
    }
    void TearDown() override {
        // Cleared while the window still exists, since the holder has only its address.
        UiGlobalHolder::getInstance()->setMainWindow(nullptr);
        form.reset();
        network.reset();
        session.close();
        EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes().first().text.toStdString();
    }
    template <typename T> T* child(const char* name) const { return form->findChild<T*>(QString::fromLatin1(name)); }
    // A real click does nothing on a disabled button, so this also needs the form to have noticed
    // the edit, which is why SetUp registers the window.
    void clickApply() { QTest::mouseClick(child<QPushButton>("applyPushButton"), Qt::LeftButton); }
    // The store's lines that begin so, sorted.
    std::vector<std::string> storedLines(const std::string& block) const {
        std::vector<std::string> found;
        for (const std::string& line : emulator.settingStoreLines()) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            if (line.rfind(block, 0) == 0) {
                found.push_back(line);
            }
        }
        // Sorted so that expectations do not depend on the order in which the store lists its
        // lines.
        std::sort(found.begin(), found.end());
        return found;
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::RecorderEmulatorProcess emulator{testsupport::demoRecorderOptions()};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<IfSystemNetwork> network;
    std::unique_ptr<UINetworkIpSettingForm> form;
    setuptest::FramedSetupArea window;
    ModalBoxAnswerer answerer;
};

// An empty address edit shows only the mask's dots; what reaches the recorder is an empty address.
TEST_F(NetworkSettingsOnTheDemoRecorder, EmptyAddressEditsReachTheRecorderEmptyNeverAsDots) {
    QLineEdit* dns = child<QLineEdit>("dnsLineEdit");
    ASSERT_EQ(dns->text(), "192.168.1.1");
    QTest::mouseClick(dns, Qt::LeftButton);
    QTest::keyClick(dns, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dns, Qt::Key_Backspace);
    ASSERT_EQ(dns->text(), "...");
    clickApply();
    // The line is there with nothing after the colon: the address was written as empty, not left
    // out or kept at 192.168.1.1.
    EXPECT_EQ(storedLines("1210002/0/33:"), std::vector<std::string>{"1210002/0/33:"});

    QTest::mouseClick(child<QRadioButton>("dhcpRadioButton"), Qt::LeftButton, {},
                      QPoint(6, child<QRadioButton>("dhcpRadioButton")->height() / 2));
    // The recorder has no DHCP addresses yet, so switching modes loads an empty block without any
    // typing.
    ASSERT_EQ(child<QLineEdit>("ipLineEdit")->text(), "...");
    clickApply();

    EXPECT_EQ(storedLines("1210001/0/120/type=55:"), std::vector<std::string>{"1210001/0/120/type=55:2"});
    // All four addresses of the DHCP block are stored, each with an empty value.
    EXPECT_EQ(storedLines("1210003/0/"), (std::vector<std::string>{"1210003/0/33:", "1210003/0/47:",
                                                                    "1210003/0/55:", "1210003/0/61:"}));
    // Searches the whole store, so dots written under an entry not named above are caught too.
    for (const std::string& line : emulator.settingStoreLines()) {
        EXPECT_EQ(line.find("..."), std::string::npos) << line;
    }
}

} // namespace
