// The instant playback bar on a virtual X display: its form as the operator sees it, in a kept screenshot, and
// end to end with the real SDK against an emulator that recorded camera 2 over the last hour of its own clock,
// which runs in the Asia/Tokyo zone like the test.
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

#include "ManagerFixture.h"
#include "ScreenShotOnX.h"
#include "TokyoZone.h"
#include "WaitWithEvents.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "preview_playback/UiLivePlayback.h"
#include "preview_playback/UiSlider.h"

namespace liveplaybacktest {
namespace {

// Given to the bar as its user data, and frameCallback sorts frames by it: a frame that carries
// another number counts in otherFrames and never reaches the bar.
constexpr int kPort = 3;
constexpr int kCamera = 2;
// Free playback units expected when nothing plays: the open bar must leave 63, and closing it must
// bring back 64.
constexpr int kPlaybackUnits = 64;
constexpr int kTokyoOffset = 9 * 3600;

// Maps the widget's own corner to screen coordinates, so the result can be compared between
// widgets and used to cut areas out of a grab of the whole screen.
QRect onScreen(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Frames of the port's playback seen by the callback; the key frames' times go to the shown bar.
std::atomic<UiLivePlayback*> shownBar{nullptr};
// Both counters are atomic because the callback may run outside the test's thread while the test
// polls them.
std::atomic<int> portFrames{0};
std::atomic<int> otherFrames{0};

// Counts the frame, and hands the bar a new play time on key frames alone, so the shown time moves
// in steps from key frame to key frame. The return value is 0 on every path.
int32_t frameCallback(KyvHandle, KyvUserDefinedData userData, KyvFramePackageHeader* record) {
    // Empty records leave before both counters, so portFrames > 0 means that real data arrived.
    if (record == nullptr || record->header.data == nullptr) {
        return 0;
    }
    // The user data is the port number itself carried in a pointer's bits, so it is compared as an
    // integer and not followed.
    if (reinterpret_cast<intptr_t>(userData) != kPort) {
        ++otherFrames;
        return 0;
    }
    ++portFrames;
    // Read once into a local, so the null check and the call use the same pointer even if TearDown
    // clears shownBar in between.
    UiLivePlayback* bar = shownBar;
    if (bar != nullptr && (record->header.frameType & KYV_FRAME_TYPE_KEY) != 0) {
        bar->setPlayTime(record->header.time);
    }
    return 0;
}

class LivePlaybackOnX : public managertest::ManagerFixture {
protected:
    // The order matters: the emulator's port goes into the record before the record is stored, the
    // manager starts on the stored record, and the test body begins only after the log reports the
    // device as connected.
    void SetUp() override {
        ASSERT_TRUE(streamingtest::kTokyo);
        ASSERT_TRUE(emulator.started());
        // The counters are globals that outlive the fixture, so counts from an earlier test would
        // otherwise satisfy the wait for a first frame.
        portFrames = 0;
        otherFrames = 0;
        a.port = emulator.port();
        store({&a});
        ASSERT_NE(start(std::chrono::milliseconds(0)), nullptr);
        ASSERT_TRUE(log.waitFor("deviceConnected", a.dvrId));
    }

    void TearDown() override {
        // Closed first: the callback may still be handing a time to the bar.
        if (bar) {
            bar->closePlayback();
        }
        // Cleared before the bar is destroyed, so a callback that begins later finds null and only
        // counts its frame.
        shownBar = nullptr;
        bar.reset();
        ManagerFixture::TearDown();
    }

    int freeUnits() { return entry(a.dvrId).playbackCount->available(); }

    // The recorder's clock runs in Tokyo, as the client's; its camera 2 (H.264) is recorded for the last hour.
    testsupport::RecorderEmulatorProcess emulator{[this] {
        // Runs while the fixture is being constructed, before SetUp. The members declared below
        // (a, host, bar) do not exist yet and must not be used here.
        std::vector<std::string> options = acceptingOptions(recordPath("a"));
        const qint64 hourAgo = WallClockSeconds::fromLocal(QDateTime::currentDateTime()) - 3600;
        options.insert(options.end(), {"--clock-offset", std::to_string(kTokyoOffset), "--recording-start",
                                       std::to_string(hourAgo), "--video", "64x48@25", "--codec",
                                       std::to_string(kCamera) + "=h264"});
        return options;
    }()};
    managertest::StoredRecorder a;
    // Declared before bar, which is its child widget: members are destroyed in reverse order, so
    // bar goes first and the host does not delete a child that the unique_ptr still owns.
    QWidget host;
    std::unique_ptr<UiLivePlayback> bar;
};

TEST_F(LivePlaybackOnX, TheBarPlaysTheRecentRecordingPausesItAndGivesTheUnitBack) {
    host.setGeometry(40, 40, 800, 120);
    host.show();
    bar = std::make_unique<UiLivePlayback>(&host, frameCallback, kPort);
    // Fills the bottom of the host: 94 + 26 = 120, the host's height.
    bar->setBarGeometry(QRect(0, 94, 800, 26));
    bar->show();
    // Set before the channel is opened, so that the first key frame can already reach the bar.
    shownBar = bar.get();
    ViewPortChannelInfo channel;
    channel.NVR_ID = 0;
    channel.NVR_CH_ID = kCamera;
    channel.nvrUuid = a.dvrId;
    ASSERT_TRUE(bar->openChannel(channel));
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);

    auto* slider = bar->findChild<UiSlider*>(QStringLiteral("sliderPlay"));
    auto* label = bar->findChild<QLabel*>(QStringLiteral("labelTime"));
    // The time, position and label right after opening are the baseline for the waits below.
    const QDateTime opened = bar->playTime();
    const int openedPosition = slider->sliderPosition();
    const QString openedLabel = label->text();
    EXPECT_TRUE(testsupport::waitWithEvents([] { return portFrames > 0; }, std::chrono::seconds(20)))
        << "no frame arrived";
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return bar->playTime() >= opened.addSecs(2); },
                                            std::chrono::seconds(20)));
    // The position is a whole number and can stand still while the play time advances, so it gets
    // a longer wait of its own.
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return slider->sliderPosition() > openedPosition; },
                                            std::chrono::seconds(30)));
    EXPECT_NE(label->text(), openedLabel);
    EXPECT_EQ(otherFrames, 0);

    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("btnPause")), Qt::LeftButton);
    // Gives frames already on their way at the click a second to arrive before the reference
    // values are taken. The 2.5 seconds after that must change nothing.
    QTest::qWait(1000);
    const QDateTime paused = bar->playTime();
    const int pausedPosition = slider->sliderPosition();
    const QString pausedLabel = label->text();
    QTest::qWait(2500);
    EXPECT_EQ(bar->playTime(), paused);
    EXPECT_EQ(slider->sliderPosition(), pausedPosition);
    EXPECT_EQ(label->text(), pausedLabel);

    // TearDown calls closePlayback() again because the bar still exists, so a second call has to
    // be harmless.
    bar->closePlayback();
    EXPECT_EQ(freeUnits(), kPlaybackUnits);
}

TEST_F(LivePlaybackOnX, TheBarShowsItsEightButtonsInOrderThenTheSliderAndTheLabel) {
    host.setGeometry(40, 40, 800, 120);
    host.setStyleSheet(QStringLiteral("background-color: rgb(20, 20, 20);"));
    bar = std::make_unique<UiLivePlayback>(&host, frameCallback, kPort);
    bar->setBarGeometry(QRect(0, 94, 800, 26));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::qWait(300);
    // Window 0 is the whole screen, so pixel positions in this image match the rectangles from
    // onScreen().
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // Kept before the layout is checked, so a failed expectation still leaves a picture to look
    // at.
    const QString kept = screentest::keepScreen(screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("liveplayback"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    struct Button {
        const char* name;
        const char* toolTip;
    };
    const Button order[] = {{"btnBegin", "Begin"}, {"btnSlow", "Slower"}, {"btnPause", "Pause"},
                            {"btnPlay", "Play"},   {"btnFast", "Faster"}, {"btnNext", "Next"},
                            {"btnEnd", "End"},     {"btnOpen", "Select date and time"}};
    const QRect barPlace = onScreen(bar.get());
    EXPECT_EQ(barPlace.size(), QSize(800, 26));
    // Holds the right edge of the last widget passed. QRect::right() is the last column inside, so
    // a button 22 wide at x = 10 ends at 31 and the next may start at 32: touching is allowed,
    // overlapping is not.
    int left = barPlace.left();
    for (const Button& expected : order) {
        SCOPED_TRACE(expected.name);
        const auto* button = bar->findChild<QPushButton*>(QString::fromLatin1(expected.name));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(expected.toolTip));
        EXPECT_TRUE(button->text().isEmpty());
        const QRect place = onScreen(button);
        EXPECT_EQ(place.size(), QSize(22, 18));
        EXPECT_GT(place.left(), left);
        EXPECT_TRUE(barPlace.contains(place));
        left = place.right();
        // The button's picture: a sign drawn on its box.
        EXPECT_GT(screentest::colourCount(screen, place.adjusted(3, 3, -3, -3)), 1);
    }
    const QRect slider = onScreen(bar->findChild<UiSlider*>(QStringLiteral("sliderPlay")));
    const QRect label = onScreen(bar->findChild<QLabel*>(QStringLiteral("labelTime")));
    EXPECT_EQ(slider.height(), 24);
    // After the loop, left is the right edge of the last button, so the slider must begin beyond
    // it.
    EXPECT_GT(slider.left(), left);
    EXPECT_EQ(label.width(), 90);
    EXPECT_GT(label.left(), slider.right());
    EXPECT_GT(screentest::inkIn(screen, label).pixels, 0) << "the rate and the play time";
}

} // namespace
} // namespace liveplaybacktest
