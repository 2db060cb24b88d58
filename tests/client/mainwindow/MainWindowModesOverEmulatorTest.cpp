// End to end, with the real SDK and connection manager: the playback button opens the recorded streams of
// the live page's cameras two minutes back, a second after the switch.
#include "MainWindowFixture.h"

#include <QPushButton>
#include <QTest>

#include <atomic>
#include <map>
#include <regex>
#include <string>

#include "RecorderEmulatorProcess.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "interface/preview_playback/common/IfPlaybackStreamingControl.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"

namespace mainwindowtest {
namespace {

// Clicks the playback button against a recorder emulator and reads the emulator's own request
// record to see when playback starts and from which moment. SetUp stores the emulator as a
// recorder, makes the window, waits for the connection and logs in the administrator. The test
// then puts the cameras on the live page, switches, and compares the requested times with the
// window's play time. The connection observer has to be set before the window is made.
constexpr int kBoundCameras = 4;

// The first second of each camera's first recorded-list request in the emulator's record.
std::map<int, long long> playbackOpenings(const std::string& recordPath) {
    std::map<int, long long> openings;
    const std::regex list("^GET /Quor/PB/list/LINUX-(\\d+)-\\d+/LINUX-\\d+-\\d+/(\\d+)\\.\\d+\\.m3u8");
    std::smatch match;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath)) {
        if (std::regex_search(request, match, list)) {
            // The second group is the camera and the first the start second: a path with
            // LINUX-1700000000-1700000060/LINUX-5-6/3.1.m3u8 gives {3, 1700000000}. emplace leaves
            // an existing key alone, so a camera's later requests do not replace its first.
            openings.emplace(std::stoi(match[2]), std::stoll(match[1]));
        }
    }
    return openings;
}

class PlaybackOverTheEmulator : public MainWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        a.port = emulator.port();
        store({&a});
        // The direct connection runs the lambda in whichever thread emits the signal, which is why
        // the flag is atomic.
        DVRConnectManager::setConstructionObserver([this](DVRConnectManager& manager) {
            QObject::connect(
                &manager, &DVRConnectManager::deviceConnected, &manager, [this](QUuid) { connected = true; },
                Qt::DirectConnection);
        });
        makeWindow();
        ASSERT_TRUE(testsupport::waitWithEvents([this] { return connected.load(); }));
        setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
    }
    void TearDown() override {
        // The manager lets a recorder go only once its playback units are back.
        if (window != nullptr) {
            window->getPlaybackControl()->stopAllStreaming(true);
        }
        MainWindowFixture::TearDown();
        // The observer captures this fixture, so it must not outlive it and be called for a later
        // test's manager.
        DVRConnectManager::setConstructionObserver(nullptr);
    }

    void showCamerasOnTheLivePage() const {
        ViewPortChannelInfo nodes[kBoundCameras];
        for (int camera = 0; camera < kBoundCameras; ++camera) {
            nodes[camera].NVR_ID = 0;
            nodes[camera].NVR_CH_ID = camera;
            nodes[camera].nvrUuid = a.dvrId;
            nodes[camera].connetOrDisplayMode = ViewPortChannelInfo::kConnect;
        }
        window->getViewPage()->setChannelTable(nodes, kBoundCameras);
    }

    std::string recordPath = dataFolder.path() + "/emulator.record";
    testsupport::RecorderEmulatorProcess emulator{{"--user", "ops:s3cret", "--record", recordPath}};
    StoredRecorder a;
    std::atomic<bool> connected{false};
};

TEST_F(PlaybackOverTheEmulator, ThePlaybackButtonOpensEachBoundCameraTwoMinutesBackASecondLater) {
    showCamerasOnTheLivePage();

    QTest::mouseClick(child<QPushButton>("btnPlayback"), Qt::LeftButton);
    ASSERT_EQ(window->getCurrentMode(), 1);
    // Read right after the switch, as the reference for the requested seconds.
    const long long playFrom = IfPlaybackStreamingControl::toRecorderSeconds(window->getPlaybackControl()->getPlayTime());
    // 900 ms stays just below the one-second delay, so a request recorded by now came too early.
    QTest::qWait(900);
    EXPECT_TRUE(playbackOpenings(recordPath).empty()) << "playback starts a second after the switch";

    // The record is read anew on each check until all four cameras have an opening.
    ASSERT_TRUE(testsupport::waitWithEvents(
        [&] { return playbackOpenings(recordPath).size() == kBoundCameras; }, std::chrono::seconds(10)));
    for (const auto& [camera, second] : playbackOpenings(recordPath)) {
        EXPECT_NEAR(second, playFrom, 2) << "camera " << camera;
    }
}

} // namespace
} // namespace mainwindowtest
