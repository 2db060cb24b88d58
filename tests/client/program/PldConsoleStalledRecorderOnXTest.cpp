// PLDConsole beside a recorder that misbehaves: a login that stalls past the client's time-out does not hold
// the window at the close, a close while setup requests crawl ends the program within the device time-out,
// and a camera whose playlist cannot be read is asked again.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUuid>

#include <memory>
#include <string>
#include <vector>

#include "PldConsoleOnXFixture.h"
#include "RecorderEmulatorProcess.h"
#include "WaitUntil.h"
#include "core/RecorderStore.h"

namespace {

using namespace std::chrono_literals;

// The client logs its recorders in with it; no request outlives it.
constexpr auto kDeviceTimeOut = 60s;

// A second recorder in the store whose login answer would come after two minutes, past the client's login
// time-out; its requests are recorded into the file.
std::unique_ptr<testsupport::RecorderEmulatorProcess> addStalledRecorder(const std::string& record) {
    auto stalled = std::make_unique<testsupport::RecorderEmulatorProcess>(
        std::vector<std::string>{"--delay", "/Login=120000", "--user", "admin:admin", "--record", record});
    if (!stalled->started()) {
        return nullptr;
    }
    DvrConnectionInfo info;
    info.dvrId = QUuid::createUuid();
    info.ip = QStringLiteral("127.0.0.1");
    info.port = stalled->port();
    info.username = QStringLiteral("admin");
    info.password = QStringLiteral("admin");
    RecorderStore store;
    return store.writeDvrIni(info) && store.appendDvrList(info.dvrId) ? std::move(stalled) : nullptr;
}

using PldConsoleStalledLoginOnXTest = PldConsoleOnXFixture;

TEST_F(PldConsoleStalledLoginOnXTest, TheWindowClosesWhileARecorderLoginStalls) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string record = folder.filePath(QStringLiteral("stalled-requests")).toStdString();
    const std::unique_ptr<testsupport::RecorderEmulatorProcess> stalled = addStalledRecorder(record);
    ASSERT_TRUE(stalled);

    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the other recorder's cameras do not play";
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !testsupport::RecorderEmulatorProcess::postedBodies(record, "/Login").empty(); }, kPatience,
        200ms))
        << "the client never tried to log in to the stalled recorder";

    // The password is the last answer the close needs.
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            const std::optional<XWindow> shown = client.windowNamed(kFrameTitle);
            return !shown || !shown->viewable;
        },
        60s, 100ms))
        << "the frame stays on the screen while the login stalls";
    // The program itself ends once the stalled login has given up, after the client's time-out at the latest.
    ASSERT_NO_FATAL_FAILURE(expectCleanExit(90s));
}

// The seed's recorder sends every answer of its settings service in pieces of 16 bytes, 300 ms apart, and a
// second recorder's login stalls: the setup tree's requests and those that read the recorder after its login
// crawl on when the close command comes.
class PldConsoleSlowSettingsOnXTest : public PldConsoleOnXFixture {
protected:
    PldConsoleSlowSettingsOnXTest() : PldConsoleOnXFixture({"--slow", "/Quor/SettingService=16:300"}) {}
};

TEST_F(PldConsoleSlowSettingsOnXTest, ACloseDuringSlowSetupRequestsEndsTheProgramWithinTheDeviceTimeOut) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::unique_ptr<testsupport::RecorderEmulatorProcess> stalled =
        addStalledRecorder(folder.filePath(QStringLiteral("stalled-requests")).toStdString());
    ASSERT_TRUE(stalled);
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    const int settingsBefore = client.requestsStartingWith("POST /Quor/SettingService");
    ASSERT_TRUE(client.clickAt(kSetupButton));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return client.requestsStartingWith("POST /Quor/SettingService") > settingsBefore + 1; },
        kPatience, 200ms))
        << "no settings request went out";

    client.sendFromPeer(kCloseCommand);

    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            const std::optional<XWindow> shown = client.windowNamed(kFrameTitle);
            return !shown || !shown->viewable;
        },
        kPatience, 100ms))
        << "the frame stays on the screen";
    ASSERT_NO_FATAL_FAILURE(expectCleanExit(kDeviceTimeOut + 30s));
}

// Camera 1's first two playlists are garbage; the recorder answers properly from then on.
class PldConsoleGarbagePlaylistOnXTest : public PldConsoleOnXFixture {
protected:
    PldConsoleGarbagePlaylistOnXTest()
        : PldConsoleOnXFixture({"--body", "/Quor/PV/V/0/1.m3u8=<?xml?><garbage/>", "--fault-answers",
                                "/Quor/PV/V/0/1.m3u8=2"}) {}
};

TEST_F(PldConsoleGarbagePlaylistOnXTest, TheCameraIsAskedAgainUntilItPlays) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    // Its segments are fetched once a playlist could be read.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return client.requestsStartingWith("GET /Quor/PV/V/0/1.") >
                   client.requestsStartingWith("GET /Quor/PV/V/0/1.m3u8 ");
        },
        kPatience, 200ms))
        << "camera 1 plays no more after its playlist could not be read";
    EXPECT_GE(client.requestsStartingWith("GET /Quor/PV/list/1.m3u8 "), 3)
        << "camera 1 was not asked again from its list on";
    EXPECT_TRUE(waitForMovingPictures());

    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
