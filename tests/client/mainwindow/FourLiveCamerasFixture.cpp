/*
 * Brings up a recorder emulator and a main window playing its four cameras, then judges playback
 * by the requests the emulator writes to its record file. SetUp goes from emulator to window,
 * login, connection and page, and ends when the streams grow. The growing and stopping checks both
 * compare successive request counts while events keep running.
 */
#include "FourLiveCamerasFixture.h"

#include <QElapsedTimer>

#include <chrono>

#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"

namespace mainwindowtest {

using namespace std::chrono_literals;

void FourLiveCamerasFixture::SetUp() {
    std::vector<std::string> options{"--cameras", "4", "--video", "176x120@10", "--record", recordPath};
    for (const std::string& option : emulatorOptions()) {
        options.push_back(option);
    }
    emulator = serveAdminRecorder(options, recorder);
    ASSERT_TRUE(emulator->started());
    // Watching starts before the window is made, so that the manager is noticed when it is
    // constructed.
    watchConnectionManager(manager, connected);
    makeWindow();
    setCurrentUser(CmsUserStore::builtInAdministratorName);
    window->resize(1280, 720);
    window->show();
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return connected.load(); }, 60s));
    nodes = liveCameraNodes(*manager, recorder.dvrId, kCameras);
    ASSERT_GE(nodes[0].NVR_ID, 0);
    showOnFourPorts(*window, nodes);
    ASSERT_TRUE(streamsGrow()) << "the four cameras do not play";
}

void FourLiveCamerasFixture::TearDown() {
    MainWindowFixture::TearDown();
    // The observer is static and would outlive this fixture, whose members it reports to, so it is
    // cleared before they are destroyed.
    DVRConnectManager::setConstructionObserver(nullptr);
}

std::vector<int> FourLiveCamerasFixture::liveRequests() const {
    return testsupport::RecorderEmulatorProcess::liveVideoRequests(recordPath, kCameras);
}

bool FourLiveCamerasFixture::streamsGrow() const {
    const std::vector<int> before = liveRequests();
    return testsupport::waitWithEvents(
        [&] {
            const std::vector<int> now = liveRequests();
            for (int camera = 0; camera < kCameras; ++camera) {
                // Each camera is measured against its own starting count: from 5, 5, 5, 5 to 9, 9,
                // 9, 5 still waits for the fourth.
                if (now[camera] <= before[camera]) {
                    return false;
                }
            }
            return true;
        },
        20s);
}

bool FourLiveCamerasFixture::streamsStop() const {
    std::vector<int> last = liveRequests();
    QElapsedTimer quiet;
    quiet.start();
    return testsupport::waitWithEvents(
        [&] {
            const std::vector<int> now = liveRequests();
            // A change in one camera's count restarts the quiet time, so a request after 2.9
            // seconds means waiting three full seconds again, within the 20 in total.
            if (now != last) {
                last = now;
                quiet.restart();
            }
            return quiet.elapsed() >= 3000;
        },
        20s, 100ms);
}

} // namespace mainwindowtest
