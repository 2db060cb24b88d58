// The wall in playback over a recording with a gap: camera 1 has nothing recorded for a while, and its port
// shows the no-data image while the play time stands in that span, whichever way the time gets there, and
// its pictures again once the time has left it. The port's status image is the test's own, of a size no
// picture has, so that the cell's draw size tells which one it shows.
#include "FourLiveCamerasFixture.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "WaitWithEvents.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "preview_playback/UiPlaybackBar.h"
#include "preview_playback/UiViewPageWidget.h"
#include "render/D3DRender.h"
#include "render/IfPlaybackStreamingControl.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

constexpr int kPlayback = 1;
constexpr int kGapPort = 1;
constexpr int kRecordedPort = 0;
// Longer than the span a backward play asks the recorder for at a time.
constexpr qint64 kGapSeconds = 700;
// The gap ends this long before the emulator starts, which has recorded since half an hour before.
constexpr qint64 kGapEndBeforeStart = 60;
constexpr qint64 kRecordedBeforeStart = 1800;
constexpr int kFasterSteps = 6;
const QSize kPicture(176, 120);
const QSize kNoDataImage(96, 16);

class PlaybackGapTest : public FourLiveCamerasFixture {
protected:
    void SetUp() override {
        gapEnd = QDateTime::currentDateTime().addSecs(-kGapEndBeforeStart);
        gapStart = gapEnd.addSecs(-kGapSeconds);
        previousFolder = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(scratch.path()));
        QDir().mkpath(QStringLiteral("images/ViewItem"));
        QImage noData(kNoDataImage, QImage::Format_RGB32);
        noData.fill(Qt::blue);
        ASSERT_TRUE(noData.save(QStringLiteral("images/ViewItem/nodata.png")));
        FourLiveCamerasFixture::SetUp();
    }

    void TearDown() override {
        FourLiveCamerasFixture::TearDown();
        QDir::setCurrent(previousFolder);
    }

    std::vector<std::string> emulatorOptions() const override {
        const auto from = WallClockSeconds::fromLocal(gapStart);
        const auto to = WallClockSeconds::fromLocal(gapEnd);
        return {"--recording-gap", std::to_string(kGapPort) + "=" + std::to_string(from) + "-" + std::to_string(to),
                "--recording-start", "now-" + std::to_string(kRecordedBeforeStart), "--clock-offset",
                std::to_string(gapEnd.offsetFromUtc())};
    }

    IfPlaybackStreamingControl& control() const { return *window->getPlaybackControl(); }
    UiPlaybackBar& bar() const { return *window->getPlaybackBar(); }
    QPushButton* barButton(const char* name) const {
        return bar().findChild<QPushButton*>(QString::fromLatin1(name));
    }
    QSize drawSize(int port) const { return window->getD3DRender()->cellDrawSize(port); }

    // Playback of the four cameras from `time` on, as a date chosen in the bar's calendar starts it.
    void playFrom(const QDateTime& time) {
        QTest::mouseClick(child<QPushButton>("btnPlayback"), Qt::LeftButton);
        ASSERT_EQ(window->getCurrentMode(), kPlayback);
        window->getViewPage()->setChannelTable(nodes.data(), static_cast<int>(nodes.size()));
        window->startPlayback();
        window->setupProgressBar();
        bar().onReceiveCalendarDateTime(time);
    }
    bool playTimeReaches(const QDateTime& time, bool forward) const {
        return testsupport::waitWithEvents(
            [&] {
                const QDateTime now = control().getPlayTime();
                return forward ? now >= time : now <= time;
            },
            60s);
    }
    bool shows(int port, QSize drawn) const {
        return testsupport::waitWithEvents([&] { return drawSize(port) == drawn; }, 15s);
    }

    QDateTime gapStart;
    QDateTime gapEnd;
    testsupport::ScratchFolder scratch;

private:
    QString previousFolder;
};

TEST_F(PlaybackGapTest, RewindIntoTheGapShowsNoDataThereAndPicturesBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(playFrom(gapEnd.addSecs(8)));
    ASSERT_TRUE(shows(kGapPort, kPicture)) << "the recording after the gap plays";
    QTest::mouseClick(barButton("btnRewind"), Qt::LeftButton);

    ASSERT_TRUE(playTimeReaches(gapEnd.addSecs(-2), false));
    EXPECT_TRUE(shows(kGapPort, kNoDataImage)) << "rewound into the gap";
    EXPECT_EQ(drawSize(kRecordedPort), kPicture) << "a camera without the gap goes on";

    // Through the rest of the gap 64 times as fast.
    for (int step = 0; step < kFasterSteps; ++step) {
        QTest::mouseClick(barButton("btnFaster"), Qt::LeftButton);
    }
    ASSERT_TRUE(playTimeReaches(gapStart.addSecs(-2), false));
    EXPECT_TRUE(shows(kGapPort, kPicture)) << "rewound out of the gap";
}

} // namespace
} // namespace mainwindowtest
