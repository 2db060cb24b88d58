// The camera tree's refresh command from another program, in the running PLDConsole: a refresh of a camera the
// recorder does not have leaves the tree, and with it every live port, as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QUuid>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"
#include "core/RecorderStore.h"

namespace {

using namespace std::chrono_literals;

using PldConsoleCameraRefreshOnXTest = PldConsoleOnXFixture;

constexpr int kLogFiles = 5;

// How many lines of the client's log files hold the text.
int clientLogLinesWith(const PldConsoleOnX& client, const QByteArray& text) {
    int lines = 0;
    for (int file = 1; file <= kLogFiles; ++file) {
        QFile log(client.dataFile(QStringLiteral("PldLog/PldLog_%1.txt").arg(file)));
        if (log.open(QIODevice::ReadOnly)) {
            lines += static_cast<int>(log.readAll().count(text));
        }
    }
    return lines;
}

TEST_F(PldConsoleCameraRefreshOnXTest, ARefreshOfACameraTheRecorderLacksLeavesThePortsPlaying) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the four cameras do not play";
    const QList<DvrConnectionInfo> recorders = RecorderStore().readIni();
    ASSERT_EQ(recorders.size(), 1);
    const QByteArray recorder = recorders.first().dvrId.toString(QUuid::WithBraces).toUtf8();

    // The emulator's recorder has cameras 0 to 3.
    const QList<QByteArray> cameras{"4", "63", "999999999"};
    for (const QByteArray& camera : cameras) {
        client.sendFromPeer("<CMD type=\"2\" id=\"1007\">DVR=" + recorder + "%Camera=" + camera + "</CMD>");
    }
    const QByteArray ignored = "camera tree refresh ignored: recorder " + recorder + " shows no camera ";
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return clientLogLinesWith(client, ignored) == static_cast<int>(cameras.size()); }, kPatience, 200ms))
        << clientLogLinesWith(client, ignored) << " of the refreshes were logged as ignored";
    EXPECT_TRUE(waitForMovingPictures()) << "a port stopped playing after the refreshes";

    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
