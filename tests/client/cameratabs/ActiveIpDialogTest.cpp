// The Active IP dialog against emulator A's store of found cameras: what a row loads, the local interface
// from the recorder's network settings (the settings library's stand-in), and what OK sends.
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "QtMessageCapture.h"
#include "RecorderEmulatorProcess.h"
#include "setup/camera/UiCameraActiveIpDialog.h"

namespace cameratabstest {
namespace {

// Seeding the store and reading back the posted bodies both go through this one path.
constexpr const char* kActiveIpPath = "/Quor/IPCamSearchService";
constexpr int kNetworkSetting = 1200000;

// A found camera with its active-IP items: the search result's address and port, the login, the address
// mode, gateway, mask and interface.
std::string foundCamera(const std::string& mode, const std::string& interfaceName) {
    return "55:10.0.0.9\t86:8080\t60:mac\t124:http\t66:model\t120/type=132:1\t71:info\t123:admin\t75:stored"
           "\t65:" + mode + "\t47:10.0.0.254\t61:255.255.255.0\t158:" + interfaceName;
}

class ActiveIpDialog : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        // The assertion above leaves this SetUp() when the base one failed, so the dialog is built
        // only once the recorder is selected and the request objects can reach the manager.
        dialog = std::make_unique<UiCameraActiveIpDialog>(nullptr);
    }

    void seed(const std::string& line) {
        ASSERT_EQ(emulator.control("POST", std::string("/emulator/search-store?path=") + kActiveIpPath, line + "\n"),
                  200);
    }

    // The recorder's interface `number` in that address mode, with a configured and a current address.
    void holdInterface(int number, int32_t mode) {
        answer(SettingExport::Get, kNetworkSetting, 1, [=](void*, void* second) {
            auto* network = static_cast<NetworkSettingRecord*>(second);
            NetworkInterfaceRecord& local = network->interfaces[number];
            local.basics.addressMode = mode;
            std::strcpy(local.staticAddress.ipAddress, "192.168.1.2");
            std::strcpy(local.staticAddress.subnetMask, "255.255.255.0");
            std::strcpy(local.staticAddress.gateway, "192.168.1.1");
            std::strcpy(local.currentAddress.ipAddress, "172.16.0.5");
            std::strcpy(local.currentAddress.subnetMask, "255.255.0.0");
            std::strcpy(local.currentAddress.gateway, "172.16.0.1");
        });
    }

    // The bodies that emulator A received on the search service with this Request name.
    std::vector<std::string> requestsNamed(int name) const {
        // The closing quote belongs to the marker: without it, 70 would also match a name such as
        // 700.
        const std::string marker = "<Request name=\"" + std::to_string(name) + "\"";
        std::vector<std::string> found;
        for (const std::string& body : testsupport::RecorderEmulatorProcess::postedBodies(recordPath("a"), kActiveIpPath)) {
            if (body.find(marker) != std::string::npos) {
                found.push_back(body);
            }
        }
        return found;
    }

    // Loads the row and gives the dialog's trace lines, each ended by a line feed.
    std::string load(int row) {
        // The capture has to exist before setCameraIndex(), since the lines are printed during
        // that call. Other Qt messages are dropped below, so they cannot disturb the comparisons.
        testsupport::QtMessageCapture traces;
        dialog->setCameraIndex(row);
        std::string lines;
        for (const QString& line : traces.messages()) {
            if (line.startsWith(QStringLiteral("interfaceNum=")) || line.startsWith(QStringLiteral("=========="))) {
                lines += line.toStdString() + '\n';
            }
        }
        return lines;
    }

    QLineEdit* field(const char* name) const { return setuptest::namedChild<QLineEdit>(*dialog, name); }
    QRadioButton* radio(const char* name) const { return setuptest::namedChild<QRadioButton>(*dialog, name); }

    std::unique_ptr<UiCameraActiveIpDialog> dialog;
};

TEST_F(ActiveIpDialog, NoRowLoadsAndSendsNothing) {
    seed(foundCamera("0", "eth0"));
    field("userIDLineEdit")->setText("kept");
    // The store does hold a camera, so the missing request comes from the index -1 and not from an
    // empty store. The text "kept" shows that the fields are not even cleared.
    dialog->setCameraIndex(-1);
    EXPECT_EQ(field("userIDLineEdit")->text(), "kept");
    EXPECT_FALSE(dialog->isModified());
    EXPECT_TRUE(requestsNamed(69).empty());
}

TEST_F(ActiveIpDialog, AStaticCameraShowsItsAddressAndNeverItsLogin) {
    seed(foundCamera("0", "eth0"));
    holdInterface(0, 1);
    const std::string printed = load(0);
    EXPECT_TRUE(radio("staticIPRadio")->isChecked());
    EXPECT_FALSE(radio("DHCPRadio")->isChecked());
    EXPECT_EQ(field("ipLineEdit")->text(), "10.0.0.9");
    EXPECT_EQ(field("portLineEdit")->text(), "8080");
    EXPECT_EQ(field("maskLineEdit")->text(), "255.255.255.0");
    EXPECT_EQ(field("gatewayLineEdit")->text(), "10.0.0.254");
    // The seeded line carries both a user name and a password, so empty fields mean that the
    // dialog withholds them, not that the store had none.
    EXPECT_TRUE(field("userIDLineEdit")->text().isEmpty());
    EXPECT_TRUE(field("passwordLineEdit")->text().isEmpty());
    EXPECT_EQ(field("localIpLineEdit")->text(), "192.168.1.2");
    EXPECT_EQ(field("localGatewayLineEdit")->text(), "192.168.1.1");
    EXPECT_NE(printed.find("interfaceNum=0\n"), std::string::npos);
    EXPECT_FALSE(dialog->isModified());

    // Nothing was edited since the load, so OK closes the dialog as accepted without a request 70.
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(requestsNamed(70).empty());
}

TEST_F(ActiveIpDialog, ANewPasswordSendsTheShownAddressWithAnEmptyUserId) {
    seed(foundCamera("0", "eth0"));
    holdInterface(0, 1);
    load(0);
    // Typing into this one field is the only edit; the address, port and mode in the request must
    // therefore come from what the load put into the dialog.
    QTest::keyClicks(field("passwordLineEdit"), "n3w");
    ModalBoxAnswerer boxes;
    dialog->accept();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    const std::vector<std::string> writes = requestsNamed(70);
    // A fatal check, because front() on an empty vector is undefined.
    ASSERT_EQ(writes.size(), 1U);
    const std::string& body = writes.front();
    EXPECT_NE(body.find("name=\"55\">10.0.0.9<"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"86\">8080<"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"75\">n3w<"), std::string::npos) << body;
    // The stored user name may not appear anywhere in the body: the dialog showed an empty user
    // field and has to send it as shown.
    EXPECT_EQ(body.find("admin"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"65\">0<"), std::string::npos) << body;
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(ActiveIpDialog, AnAddressOutsideThePatternIsRefusedAndNothingIsSent) {
    seed(foundCamera("0", "eth0"));
    holdInterface(0, 1);
    load(0);
    // The dialog is shown first so that isVisible() at the end can prove that the refusal kept it
    // open; a dialog that was never shown would be invisible in either case.
    dialog->show();
    field("ipLineEdit")->setText("300.1.1.1");
    // The answerer is made before accept(), because a modal box runs its own event loop inside
    // that call and has to be answered from there.
    ModalBoxAnswerer boxes;
    dialog->accept();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().front().text, "Invalid IP address!");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(requestsNamed(70).empty());
}

// The mode and interface name go into the found camera and interfaceMode into the recorder's
// settings; the remaining values are what the dialog must then show and print.
struct LoadCase {
    const char* name;
    const char* mode;
    const char* interfaceName;
    int interfaceMode;
    bool staticChecked;
    bool dhcpChecked;
    const char* printed;
    const char* localIp;
};

class ActiveIpDialogLoad : public ActiveIpDialog, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ActiveIpDialogLoad, ShowsTheModeAndTheLocalInterface) {
    const LoadCase& shown = GetParam();
    seed(foundCamera(shown.mode, shown.interfaceName));
    // The recorder's interface 1 alone is filled in, so its address can appear only if the
    // camera's "eth1" was resolved to number 1.
    holdInterface(1, shown.interfaceMode);
    const std::string printed = load(0);
    EXPECT_EQ(radio("staticIPRadio")->isChecked(), shown.staticChecked);
    EXPECT_EQ(radio("DHCPRadio")->isChecked(), shown.dhcpChecked);
    // The text is searched for within the captured lines, so a case names just the lines it is
    // about.
    EXPECT_NE(printed.find(shown.printed), std::string::npos) << printed;
    EXPECT_EQ(field("localIpLineEdit")->text(), QString::fromLatin1(shown.localIp));
    EXPECT_FALSE(dialog->isModified());
}

// Camera mode 7 checks neither radio button, and mode 1 checks DHCP. "ETH0" matches no interface
// because the comparison respects case, which gives number -1 and a local address of bare dots.
// Interface mode 1 shows the configured address, while modes 2 and 3 show the current one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActiveIpDialogLoad,
    ::testing::Values(
        LoadCase{"UnknownMode", "7", "eth1", 1, false, false, "==========Error: no data in IPmode\n", "192.168.1.2"},
        LoadCase{"CaseDiffers", "1", "ETH0", 1, false, true, "==========Error: chInterface not matched\ninterfaceNum=-1\n",
                 "..."},
        LoadCase{"PppoeShowsTheAddressInUse", "1", "eth1", 3, false, true, "interfaceNum=1\n", "172.16.0.5"},
        LoadCase{"DhcpShowsTheAddressInUse", "1", "eth1", 2, false, true, "interfaceNum=1\n", "172.16.0.5"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace cameratabstest
