// End to end, with the real SDK, connection manager and settings library: the playback button opens the
// recorded streams of the live page's cameras two minutes back, a second after the switch. The ports follow
// the camera tree, so the tree must know the recorder's cameras: this runs in the tree's program.
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <map>
#include <regex>
#include <string>

#include "CameraTreeWindowFixture.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiViewPageWidget.h"
#include "render/IfPlaybackStreamingControl.h"

namespace cameratreetest {
namespace {

constexpr int kBoundCameras = 4;

// The first second of each camera's first recorded-list request in the emulator's record.
std::map<int, long long> playbackOpenings(const std::string& recordPath) {
    std::map<int, long long> openings;
    // The playback bar's time-line rows list whole days, which end half a second before midnight.
    const std::regex list("^GET /Quor/PB/list/LINUX-(\\d+)-\\d+/LINUX-\\d+-0/(\\d+)\\.\\d+\\.m3u8");
    std::smatch match;
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath)) {
        if (std::regex_search(request, match, list)) {
            openings.emplace(std::stoi(match[2]), std::stoll(match[1]));
        }
    }
    return openings;
}

class PlaybackOverTheEmulator : public CameraTreeWindowFixture {
protected:
    void SetUp() override {
        CameraTreeWindowFixture::SetUp();
        a.cameras = {{false, "Gate"}, {false, "Hall"}, {false, "Yard"}, {false, "Dock"}};
        ASSERT_NO_FATAL_FAILURE(serve(a, "a"));
        ASSERT_NO_FATAL_FAILURE(connectAll({&a}));
        makeWindow();
        ASSERT_TRUE(spinUntil([this] { return loaded(0, kBoundCameras); }));
        setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
    }

    void showCamerasOnTheLivePage() const {
        ViewPortChannelInfo nodes[kBoundCameras];
        for (int camera = 0; camera < kBoundCameras; ++camera) {
            nodes[camera].NVR_ID = 0;
            nodes[camera].NVR_CH_ID = camera;
            nodes[camera].nvrUuid = a.id;
            nodes[camera].connetOrDisplayMode = ViewPortChannelInfo::kConnect;
        }
        window->getViewPage()->setChannelTable(nodes, kBoundCameras);
    }

    TreeRecorder a;
};

TEST_F(PlaybackOverTheEmulator, ThePlaybackButtonOpensEachBoundCameraTwoMinutesBackASecondLater) {
    showCamerasOnTheLivePage();

    QElapsedTimer sinceSwitch;
    sinceSwitch.start();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnPlayback")), Qt::LeftButton);
    ASSERT_EQ(window->getCurrentMode(), 1);
    const long long playFrom = IfPlaybackStreamingControl::toRecorderSeconds(window->getPlaybackControl()->getPlayTime());
    QTest::qWait(900);
    const bool openedEarly = !playbackOpenings(a.recordPath).empty();
    // On a loaded machine the wait can outlast the second; only an opening seen within it counts.
    if (sinceSwitch.elapsed() < 1000) {
        EXPECT_FALSE(openedEarly) << "playback starts a second after the switch";
    }

    ASSERT_TRUE(spinUntil([&] { return playbackOpenings(a.recordPath).size() == kBoundCameras; }));
    for (const auto& [camera, second] : playbackOpenings(a.recordPath)) {
        EXPECT_NEAR(second, playFrom, 2) << "camera " << camera;
    }
}

} // namespace
} // namespace cameratreetest
