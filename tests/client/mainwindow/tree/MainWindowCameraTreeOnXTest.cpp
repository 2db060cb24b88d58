// The camera tree and the live wall together on a virtual X display of the program's own, through the real
// SDK and settings library: a four-port page bound to recorder A's two cameras and B's first two shows the
// moving pictures of the cameras the tree shows enabled and the disabled image for the one it shows
// disabled, until the tree's menu enables that camera; and the same wall after a visit to the setup page.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CameraTreeWindowFixture.h"
#include "MenuAnswer.h"
#include "RecorderEmulatorProcess.h"
#include "TestPatternLuma.h"
#include "WaitWithEvents.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiViewPageWidget.h"

namespace {

using cameratreetest::MenuAnswer;
using namespace std::chrono_literals;

constexpr int kLiveView = 0;
constexpr int kSetup = 2;
constexpr int kFourPorts = 1;
constexpr int kPorts = 4;
constexpr int kStateRole = 40;
// B's second camera, disabled in B's settings store.
constexpr int kDisabledCamera = 1;
constexpr int kDisabledPort = 3;
// Pictures are compared at this size, where the scalings of the renderer and of the test agree.
const QSize kComparedSize(64, 36);
// Mean grey-level difference to the disabled image, out of 255: the drawn image stays well below the first,
// the emulator's colour bars stay well above the second.
constexpr double kShowsDisabledImage = 12;
constexpr double kUnlikeDisabledImage = 30;

std::vector<uint8_t> greyLevels(const QImage& image) {
    const QImage grey = image.scaled(kComparedSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    std::vector<uint8_t> levels;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        levels.insert(levels.end(), line, line + grey.width());
    }
    return levels;
}

double differenceToDisabledImage(const QImage& port) {
    static const std::vector<uint8_t> disabled =
        greyLevels(QImage(QStringLiteral("images/ViewItem/disable.png")));
    return testsupport::meanLumaDifference(greyLevels(port), disabled);
}

// What a port showed: its first picture unlike the disabled image, and whether a later one moved on from it.
struct PortPictures {
    QImage first;
    bool moving = false;

    void see(const QImage& shown) {
        if (differenceToDisabledImage(shown) < kUnlikeDisabledImage) {
            return;
        }
        if (first.isNull()) {
            first = shown;
        } else if (shown != first) {
            moving = true;
        }
    }
};

class CameraTreeOnX : public cameratreetest::CameraTreeWindowFixture {
protected:
    // A with two analog cameras and B with four, B's second disabled; the Camera right of "ops" on both and
    // live video for each camera. The window fills the screen in live view once both trees are loaded.
    void SetUp() override {
        CameraTreeWindowFixture::SetUp();
        a.cameras = {{false, "Gate"}, {false, "Hall"}};
        b.cameras = {{false, "Dock"}, {false, "Yard", 0}, {false, "Shed"}, {false, "Lane"}};
        for (cameratreetest::TreeRecorder* recorder : {&a, &b}) {
            recorder->emulatorOptions = {"--setting", "4100002/1/14:1", "--cameras",
                                         std::to_string(recorder->cameras.size())};
        }
        ASSERT_NO_FATAL_FAILURE(serve(a, "a"));
        ASSERT_NO_FATAL_FAILURE(serve(b, "b"));
        ASSERT_NO_FATAL_FAILURE(connectAll({&a, &b}));
        makeWindow();
        // Xvfb has no window manager to grow a full-screen window: it is given the screen's geometry itself.
        window->setGeometry(QGuiApplication::primaryScreen()->geometry());
        window->showFullScreen();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(spinUntil([this] {
            return loaded(0, 2) && loaded(1, 4) && recorderNode(0).data(kStateRole) == "enable" &&
                   recorderNode(1).data(kStateRole) == "enable";
        }));
        window->toolBarExchange(kLiveView);
        window->updateDisplay(kFourPorts);
    }

    // The ports take the cameras as a drop from the tree gives them.
    void bindPage() {
        const std::vector<std::pair<int, int>> cameras = {{0, 0}, {0, 1}, {1, 0}, {1, kDisabledCamera}};
        for (int port = 0; port < kPorts; ++port) {
            const auto [row, camera] = cameras[static_cast<size_t>(port)];
            page()->setCamera(row, camera, port, row == 0 ? a.id : b.id);
        }
    }

    UiViewPageWidget* page() const { return window->getViewPage(); }

    // The port's video area on the screen, a little inside its edge where the selection frame lies.
    QRect portOnScreen(int port) const {
        const QRect rect = page()->getPortGeometry(port, true);
        return QRect(page()->mapToGlobal(rect.topLeft()), rect.size()).adjusted(2, 2, -2, -2);
    }

    // The screen as the X server shows it.
    static QImage screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

    // Waits until each of the ports has shown two different pictures, none of them the disabled image.
    bool showMovingPictures(const std::vector<int>& ports, std::chrono::milliseconds limit) {
        std::vector<PortPictures> pictures(ports.size());
        return testsupport::waitWithEvents(
            [&] {
                const QImage shown = screen();
                bool allMoving = true;
                for (size_t at = 0; at < ports.size(); ++at) {
                    pictures[at].see(shown.copy(portOnScreen(ports[at])));
                    allMoving = allMoving && pictures[at].moving;
                }
                return allMoving;
            },
            limit);
    }

    bool showsDisabledImage(int port) {
        return testsupport::waitWithEvents([&] {
            return differenceToDisabledImage(screen().copy(portOnScreen(port))) < kShowsDisabledImage;
        });
    }

    // The segment requests of the camera's live video the recorder received.
    static int liveVideoRequests(const cameratreetest::TreeRecorder& recorder, int camera) {
        return testsupport::RecorderEmulatorProcess::liveVideoRequests(recorder.recordPath, camera + 1).back();
    }

    QModelIndex cameraOfB(int row) const { return treeModel()->index(row, 0, recorderNode(1)); }

    cameratreetest::TreeRecorder a;
    cameratreetest::TreeRecorder b;
};

TEST_F(CameraTreeOnX, EnabledCamerasPlayTheDisabledOneShowsItsImageUntilTheTreeEnablesIt) {
    ASSERT_EQ(cameraOfB(kDisabledCamera).data(kStateRole), "disable");
    ASSERT_FALSE(QImage(QStringLiteral("images/ViewItem/disable.png")).isNull());
    bindPage();

    EXPECT_TRUE(showMovingPictures({0, 1, 2}, 10s)) << "an enabled camera's port shows no moving picture";
    ASSERT_TRUE(showsDisabledImage(kDisabledPort));
    EXPECT_EQ(liveVideoRequests(b, kDisabledCamera), 0) << "the disabled camera is streamed";

    treeView()->expand(recorderNode(1));
    testsupport::handleEventsFor(50ms);
    MenuAnswer answer(QStringLiteral("Enable"));
    rightClick(cameraOfB(kDisabledCamera));
    ASSERT_TRUE(answer.seen);
    ASSERT_NE(answer.entry(QStringLiteral("Enable")), nullptr);
    ASSERT_TRUE(answer.entry(QStringLiteral("Enable"))->enabled);

    EXPECT_TRUE(showMovingPictures({kDisabledPort}, 5s)) << "the enabled camera's picture does not start";
    EXPECT_EQ(cameraOfB(kDisabledCamera).data(kStateRole), "enable");
    EXPECT_GT(liveVideoRequests(b, kDisabledCamera), 0);
}

// The setup page takes the wall's place with a renderer of its own; back in live view the wall's new renderer
// shows the moving pictures again and the disabled port's image, drawn anew.
TEST_F(CameraTreeOnX, LiveViewAfterTheSetupPageShowsTheWallAsBefore) {
    setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
    bindPage();
    ASSERT_TRUE(showMovingPictures({0, 1, 2}, 10s));
    ASSERT_TRUE(showsDisabledImage(kDisabledPort));

    window->SwitchToSetupPage();
    ASSERT_EQ(window->getCurrentMode(), kSetup);
    testsupport::handleEventsFor(1s);
    window->on_btnPreview_clicked();

    EXPECT_TRUE(showMovingPictures({0, 1, 2}, 10s)) << "the wall stands still after the setup page";
    EXPECT_TRUE(showsDisabledImage(kDisabledPort));
}

} // namespace
