// The outcome of a camera connection end to end: the recorder notifies the camera service of the connection
// status after an Apply, the page reloads, tells the other programs on the local channel which camera
// connected and ends its connection dialog.
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "CameraStatusPageFixture.h"
#include "LoadErrorTexts.h"
#include "LocalChannelHost.h"
#include "WaitWithEvents.h"
#include "core/IPCClient.h"
#include "core/ServiceNumbers.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/camera/UiCameraConnectionDialog.h"

namespace camerastatustest {
namespace {

using namespace std::chrono_literals;

constexpr const char* kSettingPath = "/Quor/SettingService";
// A read of one Item of a group the recorder does not hold: Action 12, Request 34.
constexpr int32_t kReadAction = 12;
constexpr int32_t kReadRequest = 34;
constexpr int32_t kUnusedGroup = 9900001;
constexpr int32_t kNameItem = 69;
constexpr int32_t kOneItemRequest = 53;
constexpr const char* kProbe = "<CMD type=\"4\" id=\"1004\">probe</CMD>";

class CameraStatusConnectionOverRecorder : public CameraStatusPageFixture {
protected:
    void SetUp() override {
        // The process's channel client connects once, when it is made: after the host listens.
        ASSERT_TRUE(host.start());
        CameraStatusPageFixture::SetUp();
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        ASSERT_TRUE(testsupport::waitWithEvents(
            [] { return UiGlobalHolder::getInstance()->getIpcClient()->isConnected(); }));
        peer = host.startPeer(1);
        ASSERT_NE(peer, nullptr);
        ASSERT_TRUE(LocalChannelHost::waitUntilReached(
            *peer,
            [] { UiGlobalHolder::getInstance()->sendToLocalChannel(4, 1004, QStringLiteral("probe")); },
            kProbe, received_));
        received_.clear();
        ASSERT_NO_FATAL_FAILURE(enterPage());
        selectRow(2);
        chooseCameraNumber(3);
        apply();
        ASSERT_TRUE(page->getConnectionDialog()->isConnecting());
    }

    // The recorder addresses the notification to the camera service that asked for the connection, by the uid
    // that service's requests carry: a read sent through the service shows it.
    std::string cameraServiceUid() {
        KyvHandle service = manager->getServiceHandle(recorder.dvrId, kCameraService, true);
        EXPECT_NE(service, nullptr);
        SettingItem read{kReadAction, kReadRequest, kUnusedGroup, -1, kNameItem, 0, nullptr, 0, nullptr};
        kyvGetInfo(service, kOneItemRequest, reinterpret_cast<intptr_t>(&read), 0);
        manager->returnServiceHandle(recorder.dvrId, kCameraService);
        const std::string group = "group=\"" + std::to_string(kUnusedGroup) + "\"";
        for (const std::string& body :
             testsupport::RecorderEmulatorProcess::postedBodies(recordPath("a"), kSettingPath)) {
            const size_t uid = body.find(" uid=\"");
            if (body.find(group) != std::string::npos && uid != std::string::npos) {
                return body.substr(uid + 6, body.find('"', uid + 6) - uid - 6);
            }
        }
        return {};
    }
    void notifyStatus(int status) {
        const std::string uid = cameraServiceUid();
        ASSERT_FALSE(uid.empty());
        ASSERT_TRUE(
            emulator->pushNotify("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"8\" uid=\"" +
                                 uid + "\"><Notify name=\"45\"><Item name=\"26\">" + std::to_string(status) +
                                 "</Item></Notify></Action>"));
    }
    QString dialogText() const {
        return page->getConnectionDialog()->findChild<QLabel*>(QStringLiteral("label"))->text();
    }
    QByteArray received() {
        received_ += peer->readAllStandardOutput();
        return received_;
    }

    LocalChannelHost host;
    LocalChannelPeer* peer = nullptr;
    QByteArray received_;
};

TEST_F(CameraStatusConnectionOverRecorder, AConnectedCameraIsAnnouncedOnTheLocalChannel) {
    usedPixels = 2500000;
    totalPixels = 8000000;
    ASSERT_NO_FATAL_FAILURE(notifyStatus(1000001));

    const QByteArray expected = QStringLiteral("<CMD type=\"4\" id=\"1007\">DvrUid=%1%CameraId=2</CMD>")
                                    .arg(recorder.dvrId.toString(QUuid::WithBraces))
                                    .toUtf8();
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return received().contains(expected); }))
        << received().toStdString();
    EXPECT_EQ(dialogText(), "connection success");
    EXPECT_FALSE(page->getConnectionDialog()->isConnecting());
    EXPECT_EQ(child<QLineEdit>("ipStatusUsedEdit")->text(), "2.50") << "the page was read again";
}

TEST_F(CameraStatusConnectionOverRecorder, ABusyRecorderSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(notifyStatus(4001503));

    EXPECT_TRUE(testsupport::waitWithEvents([&] {
        return dialogText() == "Server is busy, please wait and apply the configuration again.";
    })) << dialogText().toStdString();
    testsupport::handleEventsFor(500ms);
    EXPECT_FALSE(received().contains("id=\"1007\"")) << received().toStdString();
}

// An analog camera renamed on a recorder that never tells how the connection ended: the wait ends by itself
// with the failed connection's text, as the device time-out would end it.
class CameraRenameWithoutAnswer : public CameraStatusPageFixture {
protected:
    static constexpr auto kShortWait = 1500ms;

    void SetUp() override {
        analogSupport = 1;
        analogCameras = {2};
        CameraStatusPageFixture::SetUp();
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        ASSERT_NO_FATAL_FAILURE(enterPage());
        page->getConnectionDialog()->setAnswerWait(kShortWait);
        selectRow(2);
        QLineEdit* name = child<QLineEdit>("infoNameEdit");
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Gate"));
        chooseCameraNumber(3);
        QTest::mouseClick(child<QPushButton>("infoApplyButton"), Qt::LeftButton);
        // Taken before any event is handled: on a loaded machine the short wait may end in the first of them.
        connectingOnApply = page->getConnectionDialog()->isConnecting();
        textOnApply = dialogText();
    }
    QString dialogText() const {
        return page->getConnectionDialog()->findChild<QLabel*>(QStringLiteral("label"))->text();
    }

    bool connectingOnApply = false;
    QString textOnApply;
};

TEST_F(CameraRenameWithoutAnswer, EndsItsWaitWithTheFailureText) {
    ASSERT_EQ(connectRequests().size(), 1U);
    UiCameraConnectionDialog* dialog = page->getConnectionDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(connectingOnApply);
    EXPECT_TRUE(textOnApply.startsWith("Connecting")) << textOnApply.toStdString();

    EXPECT_TRUE(testsupport::waitWithEvents([&] { return !dialog->isConnecting(); }));
    EXPECT_EQ(dialogText(), "connection fail");
    EXPECT_TRUE(dialog->isVisible()) << "the operator closes it with OK";
}

} // namespace
} // namespace camerastatustest
