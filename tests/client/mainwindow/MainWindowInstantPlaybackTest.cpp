// Instant playback on the live ports of the main window, through the real SDK from the recorder emulator's
// recordings: the port's indicator opens its bar over the bottom of the port in place of the live stream, and
// closes it again; the playback right guards it, and a swap of two ports takes their bars along.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <chrono>
#include <string>
#include <vector>

#include "FourLiveCamerasFixture.h"
#include "ModalBoxAnswerer.h"
#include "ScratchFolder.h"
#include "StoredClientUser.h"
#include "WaitWithEvents.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiLivePlayback.h"
#include "preview_playback/UiViewItemWidget.h"
#include "widgets/UiTitleBarButton.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

// Each test clicks a port's indicator button and judges the outcome by the window's bar for that
// port, the page's indicator state or the emulator's counters. A rise in a camera's media
// connections shows that playback was opened, and a rise in its live requests shows that the live
// stream runs. Both follow a click only after some time, so they are waited for with events being
// handled. The same number serves as port and as camera, so camera n has to sit on port n.
constexpr int kPort = 1;
constexpr int kIndicator = UiViewItemWidget::LivePlaybackButton;

class InstantPlaybackTest : public FourLiveCamerasFixture {
protected:
    // The false withholds the playback right from "viewer". The user is only stored here; a test
    // that needs the refusal makes it current itself.
    void SetUp() override {
        storeClientUser(QStringLiteral("viewer"), QStringLiteral("pw"), false);
        FourLiveCamerasFixture::SetUp();
    }

    UiViewPageWidget* page() const { return window->getViewPage(); }
    QAbstractButton* indicator(int port) const { return page()->getPort(port)->getIndicatorButton(kIndicator); }
    bool indicatorChecked(int port) const { return page()->isPortIndicatorChecked(port, kIndicator); }
    long playbackConnections(int camera) const {
        return emulator->stateValue("media-connections-" + std::to_string(camera));
    }
    // The camera's live requests stay where they are for three seconds while camera 0 goes on asking.
    bool liveStreamStopped(int camera) const {
        // Camera 0 is the control: its requests must go on rising, so a stalled emulator cannot
        // pass for a stopped stream. The check therefore means something only for another camera.
        int last = liveRequests()[camera];
        const int otherBefore = liveRequests()[0];
        QElapsedTimer quiet;
        quiet.start();
        return testsupport::waitWithEvents(
            [&] {
                const int now = liveRequests()[camera];
                if (now != last) {
                    // A late request starts the three seconds afresh instead of failing the check:
                    // one seen at 1.5 s puts the earliest success at about 4.5 s, well within the
                    // 20 s limit.
                    last = now;
                    quiet.restart();
                }
                return quiet.elapsed() >= 3000 && liveRequests()[0] > otherBefore;
            },
            20s, 100ms);
    }
    // The count is taken on entry, so call this after the action under test; a single further
    // request is enough.
    bool liveStreamGrows(int camera) const {
        const int before = liveRequests()[camera];
        return testsupport::waitWithEvents([&] { return liveRequests()[camera] > before; }, 20s);
    }
};

TEST_F(InstantPlaybackTest, TheIndicatorPlaysThePortsRecordingOverItsBottomInPlaceOfItsLiveStream) {
    const long connectionsBefore = playbackConnections(kPort);

    indicator(kPort)->click();
    UiLivePlayback* bar = window->getLivePlaybackWindow(kPort);
    // A second click would switch playback off, so the repeated switch-on goes straight to the
    // handler.
    window->onbtnLivePlayback_click(kPort, 1);

    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window->getLivePlaybackWindow(kPort), bar) << "a second switch-on makes no second window";
    EXPECT_TRUE(bar->isOpen());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return playbackConnections(kPort) > connectionsBefore; }, 20s))
        << "no playback was opened for the camera";
    EXPECT_TRUE(liveStreamStopped(kPort));
    const QRect area = page()->getPortGeometry(kPort, true).translated(page()->mapTo(window.get(), QPoint(0, 0)));
    EXPECT_EQ(bar->geometry().left(), area.left());
    EXPECT_EQ(bar->geometry().right(), area.right());
    // QRect's bottom() is top + height - 1. A port with top 0 and height 360 has bottom 359, and
    // its bar must end at 358, one row higher.
    EXPECT_EQ(bar->geometry().bottom(), area.bottom() - 1);

    indicator(kPort)->click();

    // The pointer is still used after the closing click, so closing must hide the bar and keep the
    // object.
    EXPECT_FALSE(bar->isOpen());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(liveStreamGrows(kPort)) << "the live stream did not start again";
}

// PLDConsole runs in its program folder, which an installed program may not write: the instant playback's
// temporary folder lies in the data folder.
TEST_F(InstantPlaybackTest, PlayingWritesNothingIntoTheWorkingFolder) {
    const testsupport::ScratchFolder programFolder;
    const QString programPath = QString::fromStdString(programFolder.path());
    const QString previous = QDir::currentPath();
    const long connectionsBefore = playbackConnections(kPort);
    QDir::setCurrent(programPath);

    indicator(kPort)->click();
    const bool opened =
        testsupport::waitWithEvents([&] { return playbackConnections(kPort) > connectionsBefore; }, 20s);
    // The working folder belongs to the whole process and a failed ASSERT leaves the test at once,
    // so it is restored before the first one.
    QDir::setCurrent(previous);

    ASSERT_TRUE(opened) << "no playback was opened for the camera";
    ASSERT_TRUE(window->getLivePlaybackWindow(kPort)->isOpen());
    EXPECT_EQ(QDir(programPath)
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                  .join(' ')
                  .toStdString(),
              "");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dataFolder.dataFile("temp"))).isDir());
}

TEST_F(InstantPlaybackTest, WithoutThePlaybackRightTheIndicatorGoesBackAndNothingOpens) {
    setCurrentUser(QStringLiteral("viewer"));
    // The box comes up during the click and is counted right after it without waiting, so the
    // answerer must already exist.
    ModalBoxAnswerer answerer;

    indicator(kPort)->click();

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(answerer.boxes()[0].text, QStringLiteral("Sorry !!! You are not authorized to perform this function !!"));
    EXPECT_FALSE(indicatorChecked(kPort));
    EXPECT_EQ(window->getLivePlaybackWindow(kPort), nullptr);
    EXPECT_TRUE(liveStreamGrows(kPort));
}

TEST_F(InstantPlaybackTest, SwappedPortsTakeTheirBarsAndTheirIndicatorsShowWhetherTheyPlay) {
    indicator(0)->click();
    indicator(kPort)->click();
    // The second click on port 0 leaves it with a bar that exists but is closed, while port 1
    // plays; the swap thus has two distinguishable bars and indicator states to exchange.
    indicator(0)->click();
    UiLivePlayback* closed = window->getLivePlaybackWindow(0);
    UiLivePlayback* playing = window->getLivePlaybackWindow(kPort);
    ASSERT_NE(closed, nullptr);
    ASSERT_TRUE(playing->isOpen());

    window->switchLivePlaybackChannel(0, kPort);

    EXPECT_EQ(window->getLivePlaybackWindow(0), playing);
    EXPECT_EQ(window->getLivePlaybackWindow(kPort), closed);
    EXPECT_TRUE(indicatorChecked(0));
    EXPECT_FALSE(indicatorChecked(kPort));
}

} // namespace
} // namespace mainwindowtest
