// The setup tree's questions about a connected recorder, answered by the settings library's stand-in, and
// the question before a page with unapplied changes is left.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstring>

#include "SetupTreeFixture.h"
#include "core/ServiceNumbers.h"
#include "interface/setup/common/IfSetupTreeView.h"
#include "setup/AskApplyModifiedConfiguration.h"

namespace setuptreetest {

namespace {

constexpr int kUserListId = 4000000;
constexpr int kNetworkId = 1200000;

class SetupTreeQueriesTest : public SetupTreeFixture {
protected:
    void SetUp() override {
        emulator = startEmulator("a");
        connect({&a}, {emulator->port()});
    }

    // The recorder's user list: one user of that name, whose rights are 1 to 12 and whose camera flags are
    // 100 onwards.
    void answerUser(const char* name, int32_t cameraCount) {
        // The count may be larger than the 36 flags filled in here, which lets a test claim more
        // cameras than a user entry has room for.
        testsupport::SettingScript script = testsupport::SettingScript::answering(KYVCODE_S_OKAY);
        script.fill = [name, cameraCount](void*, void* second) {
            auto* list = static_cast<SettingListHeader*>(second);
            // The entries are memory that the caller provides and the header points to, so the
            // user is written there and not into the header.
            auto* user = static_cast<UserEntry*>(list->entries);
            list->count = 1;
            std::strncpy(user->account.userName, name, sizeof(user->account.userName) - 1);
            user->account.cameraCount = cameraCount;
            for (int32_t camera = 0; camera < 36; ++camera) {
                user->account.cameras[camera] = 100 + camera;
            }
            // The rights are filled as twelve consecutive numbers, so that a word copied to the
            // wrong place shows by its value.
            auto* rights = reinterpret_cast<int32_t*>(&user->rights);
            for (int32_t word = 0; word < 12; ++word) {
                rights[word] = word + 1;
            }
        };
        settings.scriptAnyHandle(testsupport::SettingExport::Get, kUserListId, script);
    }

    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator;
    managertest::StoredRecorder a;
};

// The guard lies directly behind the flags, so a copy that runs past the array changes it.
struct CameraFlagsWithGuard {
    std::array<int32_t, IfSetupTreeView::kCameraFlags> flags;
    int32_t guard;
};

TEST_F(SetupTreeQueriesTest, UserNamesCompareExactly) {
    answerUser("admin", 40);
    IfSetupTreeView tree(nullptr);
    std::array<int32_t, IfSetupTreeView::kRightsWords> rights;
    rights.fill(-1);
    CameraFlagsWithGuard cameras;
    cameras.flags.fill(-5);
    cameras.guard = 0x5a5a5a5a;

    // "Admin" differs from the listed "admin" only in case and must not match. The rights are then
    // zeroed, which takes away every right, while the camera flags keep their -5.
    EXPECT_FALSE(tree.getUserControlRight(a.dvrId, "Admin", rights, cameras.flags));
    for (int32_t word : rights) {
        EXPECT_EQ(word, 0);
    }
    for (int32_t flag : cameras.flags) {
        EXPECT_EQ(flag, -5);
    }

    // The user claims 40 cameras. The 36 flags 100 to 135 arrive, and the untouched guard proves
    // that the other four were not copied behind them.
    tree.getUserControlRight(a.dvrId, "admin", rights, cameras.flags);
    for (int32_t word = 0; word < 12; ++word) {
        EXPECT_EQ(rights[static_cast<size_t>(word)], word + 1);
    }
    for (int32_t camera = 0; camera < 36; ++camera) {
        EXPECT_EQ(cameras.flags[static_cast<size_t>(camera)], 100 + camera);
    }
    EXPECT_EQ(cameras.guard, 0x5a5a5a5a);
}

TEST_F(SetupTreeQueriesTest, UserWithFewCamerasCopiesOnlyThose) {
    answerUser("admin", 3);
    IfSetupTreeView tree(nullptr);
    std::array<int32_t, IfSetupTreeView::kRightsWords> rights{};
    std::array<int32_t, IfSetupTreeView::kCameraFlags> cameras;
    cameras.fill(-5);
    tree.getUserControlRight(a.dvrId, "admin", rights, cameras);
    // With three cameras the flags 100, 101 and 102 are copied. The entry after them keeps its -5,
    // although the answer holds a value for it.
    EXPECT_EQ(cameras[2], 102);
    EXPECT_EQ(cameras[3], -5);
}

TEST_F(SetupTreeQueriesTest, BusySettingsServiceGivesEmptyInformation) {
    IfSetupTreeView tree(nullptr);
    const size_t callsBefore = settings.calls().size();
    // The test itself takes the settings service's handle and keeps it during the question, so the
    // tree cannot get it.
    ASSERT_NE(manager->getServiceHandle(a.dvrId, kSettingsService, true), nullptr);
    DeviceInformationRecord record;
    std::memset(&record, 0x77, sizeof(record));
    const int result = tree.getDeviceInformation(a.dvrId, &record);
    // Given back before the checks, so that a failing one cannot leave the service taken.
    manager->returnServiceHandle(a.dvrId, kSettingsService);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(settings.calls().size(), callsBefore);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    // The record was filled with 0x77 before, so every zero counted here was written by the
    // question itself. The result is 1 even though no request reached the settings library.
    EXPECT_EQ(std::count(bytes, bytes + sizeof(record), 0), 508);
}

TEST_F(SetupTreeQueriesTest, ServerNameOfFailedAnswerIsEmpty) {
    IfSetupTreeView tree(nullptr);
    testsupport::SettingScript named = testsupport::SettingScript::answering(KYVCODE_S_OKAY);
    named.fill = [](void*, void* second) {
        std::strcpy(static_cast<NetworkSettingRecord*>(second)->serverName, "Lobby");
    };
    settings.scriptAnyHandle(testsupport::SettingExport::Get, kNetworkId, named);
    EXPECT_EQ(tree.getDeviceServerName(a.dvrId), "Lobby");

    // The same tree has just returned "Lobby", so an empty name now shows that a failed answer
    // does not fall back to the earlier one.
    settings.scriptAnyHandle(testsupport::SettingExport::Get, kNetworkId, testsupport::SettingScript::answering(0));
    EXPECT_EQ(tree.getDeviceServerName(a.dvrId), "");
}

TEST_F(SetupTreeQueriesTest, ConnectedEntryCarriesTheDeviceTexts) {
    const DvrConnectionInfo listed = entry(a.dvrId);
    EXPECT_EQ(listed.deviceInfoText0, "T0");
    EXPECT_EQ(listed.deviceInfoText1, "M1");
    EXPECT_EQ(listed.deviceInfoText2, "T2");
    EXPECT_EQ(listed.firmwareVersion, "1.2.3");
    EXPECT_EQ(listed.ipCamFirmwareVersion, "4.5.6");
    // Both names are put together as text2, text0, model and version, not in the order of the
    // fields. The camera variant adds "IP" to the first part and takes the camera module's
    // version.
    EXPECT_EQ(IfSetupTreeView::getDvrModelFirmareString(listed), "T2_T0_M1_1.2.3");
    EXPECT_EQ(IfSetupTreeView::getIpCamModelFirmareString(listed), "T2IP_T0_M1_4.5.6");
}

TEST(AskApplyModifiedConfigurationTest, AsksYesNoOrCancelAndReturnsThePressedButton) {
    QString title;
    QString text;
    QList<QMessageBox::StandardButton> buttons;
    // Has to be set up before the question is asked, because that call blocks in the message box's
    // own event loop. The timer fires inside this loop, when the box is the active modal widget.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons()) {
            buttons << box->standardButton(button);
        }
        // The click closes the box and lets the call below return, so the texts and buttons are
        // collected before it.
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(askApplyModifiedConfiguration(), QMessageBox::No);
    EXPECT_EQ(title, "Apply");
    EXPECT_EQ(text, "You have arleady modified configuration! Do you want to apply modification before you leave "
                    "this page?");
    // The order of the buttons in a box depends on the platform. Sorted by their enum values they
    // are Yes, No, Cancel everywhere.
    std::sort(buttons.begin(), buttons.end());
    EXPECT_EQ(buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}));
}

} // namespace

} // namespace setuptreetest
