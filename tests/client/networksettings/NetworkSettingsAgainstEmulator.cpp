// The network form and the UPnP dialog end to end: the real settings library over the real SDK, logged into
// the recorder emulator through the connection manager, whose settings store is read back after each change.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/setup/common/IfSystemNetwork.h"
#include "setup/system/UINetworkIpSettingForm.h"
#include "setup/system/UiUpnpDialog.h"

namespace {

const std::string kNetworkSeedFile = std::string(QUOR_SETTING_DATA) + "/network-interface-ddns-upnp.txt";

class NetworkSettingsAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
        network = std::make_unique<IfSystemNetwork>();
        network->getNetwork();
    }
    void TearDown() override {
        network.reset();
        session.close();
        EXPECT_TRUE(answerer.boxes().isEmpty()) << answerer.boxes().first().text.toStdString();
    }
    bool stored(const std::string& line) const {
        const std::vector<std::string> lines = emulator.settingStoreLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    testsupport::ScopedDataFolder dataFolder;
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
    form.onapplyPushButtonclicked();

    EXPECT_TRUE(stored("1210002/0/55:192.0.2.21"));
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
    ASSERT_TRUE(enable->isChecked());

    enable->click();
    dialog.accept();

    EXPECT_TRUE(stored("1200002/-1/38/type=90:0"));
    EXPECT_TRUE(stored("1200002/-1/143:8000"));
}

} // namespace
