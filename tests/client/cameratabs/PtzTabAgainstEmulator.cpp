// The PTZ tab and the Active IP dialog end to end: the real settings library over the real SDK, logged into
// the recorder emulator with PTZ cameras (tests/data/ptz; camera 1 is an IP camera), whose record file shows
// the PTZ commands and the active-IP write in the order they arrived.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "interface/setup/camera/IfCameraIpCamCapability.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/camera/UiCameraActiveIpDialog.h"
#include "setup/camera/UiCameraPtzForm.h"

namespace {

using testsupport::RecorderEmulatorProcess;

// The settings, replies, PTZ store and download folder given to the emulator all lie under this
// folder.
const std::string kPtzEmulatorData = PTZ_DATA;
constexpr int kIpCameraIndex = 1;
// These numbers stand in the name attribute of a Request; requestsOn returns that attribute as an
// integer to compare with them.
constexpr int kMoveUpRequest = 29;
constexpr int kStopRequest = 44;
constexpr int kActiveIpWriteRequest = 70;

class PtzTabAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        // The session needs a running emulator, and its port is read from the process because it
        // is started with port 0.
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
        setting = std::make_unique<IfCameraSetting>();
    }
    void TearDown() override {
        // The form holds a plain pointer to setting, so it goes first. The session closes last,
        // after everything that was made on top of it.
        form.reset();
        dialog.reset();
        setting.reset();
        session.close();
    }

    // Each Request of the service's bodies in arrival order: its name and its content.
    std::vector<std::pair<int, std::string>> requestsOn(const std::string& path) const {
        // [\s\S] also matches line breaks, which a dot wouldn't, and the lazy *? ends at the
        // nearest closing tag, so two requests in one body give two matches. The name must be the
        // first attribute.
        static const std::regex request(R"re(<Request name="(\d+)"[^>]*>([\s\S]*?)</Request>)re");
        std::vector<std::pair<int, std::string>> found;
        for (const std::string& body : RecorderEmulatorProcess::postedBodies(recordPath, path)) {
            for (std::sregex_iterator match(body.begin(), body.end(), request), end; match != end; ++match) {
                found.emplace_back(std::stoi((*match)[1]), (*match)[2]);
            }
        }
        return found;
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder scratch;
    // Members are built in the order of their declaration: scratch must come before recordPath,
    // and recordPath before emulator, which takes the path as an argument.
    std::string recordPath = scratch.file("requests.record");
    RecorderEmulatorProcess emulator{{"--user", "ops:s3cret", "--port", "0", "--record", recordPath,
                                      "--setting-file", kPtzEmulatorData + "/recorder.txt", "--setting-reply-file",
                                      kPtzEmulatorData + "/replies.txt", "--ptz-setting-file",
                                      kPtzEmulatorData + "/ptz-store.txt", "--download-folder",
                                      kPtzEmulatorData + "/download"}};
    setuptest::SelectedRecorderSession session;
    // Made once the manager runs.
    std::unique_ptr<IfCameraSetting> setting;
    // The form gets this as a plain pointer, so it is declared before form and outlives it.
    std::unique_ptr<IfCameraIpCamCapability> capability = std::make_unique<IfCameraIpCamCapability>();
    std::unique_ptr<UiCameraPtzForm> form;
    std::unique_ptr<UiCameraActiveIpDialog> dialog;
};

TEST_F(PtzTabAgainstEmulator, AHeldUpButtonMovesTheIpCameraAndItsReleaseStopsIt) {
    form = std::make_unique<UiCameraPtzForm>(nullptr);
    capability->profileKind = 4;
    form->setCameraSetting(setting.get());
    form->setContext(kIpCameraIndex, capability.get());
    form->show();
    form->refresh();
    // The operator turns PTZ on when the camera has it off, which frees the movement buttons.
    auto* use = form->findChild<QCheckBox*>(QStringLiteral("enablePtzCheck"));
    ASSERT_NE(use, nullptr);
    // Clicked only when off; an unconditional click would turn PTZ off on a camera that has it on.
    if (!use->isChecked()) {
        use->click();
    }
    // Entering the form may already have sent PTZ requests, so only those after this count are
    // judged.
    const size_t before = requestsOn("/Quor/PTZService").size();
    auto* up = form->findChild<QPushButton*>(QStringLiteral("ptzMoveUpButton"));
    ASSERT_NE(up, nullptr);
    QTest::mousePress(up, Qt::LeftButton);
    QTest::mouseRelease(up, Qt::LeftButton);

    const std::vector<std::pair<int, std::string>> all = requestsOn("/Quor/PTZService");
    // Fatal, because the at calls below rely on both requests being there.
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all.at(before).first, kMoveUpRequest);
    EXPECT_EQ(all.at(before + 1).first, kStopRequest);
    const std::string channel = "<Item name=\"14\">" + std::to_string(kIpCameraIndex) + "</Item>";
    EXPECT_NE(all.at(before).second.find(channel), std::string::npos) << all.at(before).second;
    EXPECT_NE(all.at(before + 1).second.find(channel), std::string::npos) << all.at(before + 1).second;
}

TEST_F(PtzTabAgainstEmulator, ANewPasswordIsWrittenWithTheAddressUnchanged) {
    // One found camera as tab-separated name:value fields, ended by a line break. Field 55 holds
    // the address and 75 the old password; the checks at the end look for the same numbers in the
    // write.
    const std::string found = "55:10.0.0.9\t86:8080\t60:mac\t124:http\t66:model\t120/type=132:1\t71:info"
                              "\t123:admin\t75:old\t65:1\t47:10.0.0.254\t61:255.255.255.0\t158:eth0\n";
    // Stored before the dialog is made, so that the address it writes back can come from this
    // entry.
    ASSERT_EQ(emulator.control("POST", "/emulator/search-store?path=/Quor/IPCamSearchService", found), 200);
    dialog = std::make_unique<UiCameraActiveIpDialog>(nullptr);
    dialog->setCameraIndex(0);
    auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"));
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(password, "n3w-secret");
    ModalBoxAnswerer boxes;
    dialog->accept();
    EXPECT_TRUE(boxes.boxes().isEmpty());

    std::vector<std::string> writes;
    for (const auto& [name, items] : requestsOn("/Quor/IPCamSearchService")) {
        // Other requests on the same path don't count; only the write is collected.
        if (name == kActiveIpWriteRequest) {
            writes.push_back(items);
        }
    }
    // Fatal, since front needs an element. A second write would fail here too.
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_NE(writes.front().find("name=\"55\">10.0.0.9<"), std::string::npos) << writes.front();
    // The brackets on both sides make this an exact match: the typed text must replace the old
    // password, not be added to it.
    EXPECT_NE(writes.front().find("name=\"75\">n3w-secret<"), std::string::npos) << writes.front();
    EXPECT_NE(writes.front().find("name=\"121\" type=\"130\">0<"), std::string::npos) << writes.front();
}

} // namespace
