// Recorder list changes another program tells PLDConsole over the local channel, acted on in the running
// program: the connection manager is made before the global objects that carry the channel's client.
#include <gtest/gtest.h>

#include <QUuid>

#include "PldConsoleOnXFixture.h"
#include "RecorderEmulatorProcess.h"
#include "core/RecorderStore.h"

namespace {

using PldConsoleListChangesOnXTest = PldConsoleOnXFixture;

TEST_F(PldConsoleListChangesOnXTest, ARecorderAnotherProgramAddedIsConnected) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(client.waitForRequest("/Login", kPatience));
    testsupport::RecorderEmulatorProcess added({"--cameras", "4", "--user", "admin:admin"});
    ASSERT_TRUE(added.started());

    // The recorder's file as another program writes it before it tells the others; the list file stays.
    DvrConnectionInfo info;
    info.dvrId = QUuid::createUuid();
    info.ip = QStringLiteral("127.0.0.1");
    info.port = added.port();
    info.username = QStringLiteral("admin");
    info.password = QStringLiteral("admin");
    ASSERT_TRUE(RecorderStore().writeDvrIni(info));
    client.sendFromPeer("<CMD type=\"2\" id=\"1001\">" + info.dvrId.toString(QUuid::WithBraces).toUtf8() +
                        "</CMD>");

    EXPECT_TRUE(added.waitForStateAtLeast("sessions", 1, kPatience));
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
