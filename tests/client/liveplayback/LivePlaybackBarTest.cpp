// The instant playback bar over a scripted instant playback: its time range, the record it opens, its
// buttons, slider, popup and geometry, and how it keeps working against a closed stream.
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "LivePlaybackBarFixture.h"
#include "QtMessageCapture.h"
#include "ScopedEnvironment.h"
#include "WaitWithEvents.h"
#include "preview_playback/UiBarCalendar.h"
#include "preview_playback/UiSlider.h"

namespace liveplaybacktest {
namespace {

using streamingtest::InstantRequest;
using streamingtest::ScriptedLivePlayback;
using streamingtest::Sent;

constexpr intptr_t kHandle = ScriptedLivePlayback::kStreamHandle;
constexpr uint32_t kPlayFlags = 2567;

std::vector<int> idsOf(const std::vector<InstantRequest>& requests) {
    std::vector<int> ids;
    for (const InstantRequest& request : requests) {
        ids.push_back(request.id);
    }
    return ids;
}

// The record of the one open among the requests.
KyvPlaybackInfo openedRecord(const std::vector<InstantRequest>& requests) {
    const auto open = std::find_if(requests.begin(), requests.end(), [](const InstantRequest& request) {
        return request.id == KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN;
    });
    // A missing open fails the test here but does not stop it: the caller goes on with an empty
    // record, so the end iterator is not read.
    EXPECT_NE(open, requests.end());
    return open == requests.end() ? KyvPlaybackInfo{} : open->playback;
}

void click(QPushButton* button) {
    // The assertion leaves just this helper. A missing button marks the test as failed, and the
    // test then runs on.
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The temporary folder below an all-users data folder.
const QString kTemporaryBelowDataFolder = QStringLiteral("/QuorPld/temp/");

QByteArray temporaryFolderOf(const QString& allUsersDataFolder) {
    return (allUsersDataFolder + kTemporaryBelowDataFolder).toUtf8();
}

// A folder below `base` as the all-users data folder whose temporary folder path "<folder>/QuorPld/temp/"
// has exactly `bytes` bytes in UTF-8, with two-byte characters in its names.
QString folderWithTemporaryPathOf(const QString& base, int bytes) {
    // The suffix is plain ASCII, so its 14 characters are also 14 bytes.
    const int below = static_cast<int>(kTemporaryBelowDataFolder.size());
    QString folder = base;
    // Each round adds one folder level and fills what is left. With a base of 60 bytes and a
    // target of 255, 181 bytes are left: the first name takes 101 (the slash and 50 characters of
    // two bytes), the second the remaining 80. A base that is already too long comes back
    // unchanged, so the caller has to check the size.
    while (folder.toUtf8().size() + below < bytes) {
        const int left = bytes - below - static_cast<int>(folder.toUtf8().size());
        QString name = QStringLiteral("/");
        // Stopping at about 100 bytes keeps each name well below the usual limit of 255 bytes for
        // a single file name.
        while (left - name.toUtf8().size() >= 2 && name.toUtf8().size() < 100) {
            name += QChar(0xe9);
        }
        // After the slash and the two-byte characters one byte can be left over; a one-byte letter
        // fills it, so odd and even targets are both met exactly. In the example above the second
        // name reaches 79 bytes and the letter makes it 80.
        if (left - name.toUtf8().size() == 1) {
            name += QLatin1Char('a');
        }
        folder += name;
    }
    return folder;
}

class LivePlaybackBar : public LivePlaybackBarFixture {};

TEST_F(LivePlaybackBar, AnOpenPlaysTheLastTwoMinutesFromTheRecordItHandsToControl16) {
    bar->pinned = march5(QTime(10, 41, 7));
    ASSERT_TRUE(bar->openChannel(channelOf(kCamera)));
    const std::vector<InstantRequest> opening = requests();
    // The order matters: 16 hands over the record, and 18, which the play button sends as well,
    // follows once the open has succeeded. After a failed open the list ends at 16.
    EXPECT_EQ(idsOf(opening), (std::vector<int>{15, 30, 16, 18}));
    const KyvPlaybackInfo record = openedRecord(opening);
    EXPECT_EQ(record.cameraId, kCamera);
    EXPECT_EQ(record.secondaryId, 0);
    // In the data folder, never in the program folder, the working folder.
    const QByteArray folder = temporaryFolderOf(QString::fromStdString(dataFolder.path()));
    EXPECT_EQ(QByteArray(record.path), folder);
    // The whole rest of the path field has to be zero, not just the byte that ends the string.
    EXPECT_TRUE(std::all_of(record.path + folder.size(), std::end(record.path), [](char byte) { return byte == 0; }));
    EXPECT_TRUE(QDir(QString::fromUtf8(folder)).exists());
    EXPECT_EQ(record.beginTime.type, 0);
    EXPECT_EQ(record.beginTime.high, recorderSeconds(QTime(10, 39, 7)));
    EXPECT_EQ(record.beginTime.low, 0u);
    EXPECT_EQ(record.endTime.type, 0);
    EXPECT_EQ(record.endTime.high, recorderSeconds(QTime(10, 41, 7)));
    EXPECT_EQ(record.endTime.low, 0u);
    EXPECT_EQ(record.gopCount, 10);
    EXPECT_EQ(record.userData, reinterpret_cast<KyvUserDefinedData>(kPort));
    EXPECT_EQ(record.flags, kPlayFlags);
    EXPECT_EQ(record.dataRequestType, 0);
    EXPECT_EQ(record.qualityMode, 0);
    EXPECT_EQ(record.outputFormat, 0u);
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);
    EXPECT_TRUE(button("btnPlay")->isDown());
    // 2347 of the range's 2467 seconds.
    EXPECT_EQ(slider()->sliderPosition(), 951);
    EXPECT_EQ(timeLabel()->text(), QStringLiteral("x1 10:39:07"));
}

TEST_F(LivePlaybackBar, TheRangeRunsFromTheHourToNowAndPlaysFromTwoMinutesBackButNotBeforeTheHour) {
    struct Row {
        QTime now;
        QTime current;
        int position;
    };
    // The last row opens in the first second of an hour: an empty range shows position 0.
    const Row rows[] = {{QTime(10, 41, 7), QTime(10, 39, 7), 951},
                        {QTime(10, 1, 0), QTime(10, 0, 0), 0},
                        {QTime(10, 0, 0), QTime(10, 0, 0), 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.now.toString().toStdString());
        // An open for the camera already playing keeps its playback and sends nothing, so without
        // this close the second row would still show the first row's range.
        bar->closePlayback();
        bar->pinned = march5(row.now);
        ASSERT_TRUE(bar->openChannel(channelOf(kCamera)));
        EXPECT_EQ(bar->rangeBegin(), march5(QTime(10, 0)));
        EXPECT_EQ(bar->rangeEnd(), march5(row.now));
        EXPECT_EQ(bar->playTime(), march5(row.current));
        const KyvPlaybackInfo record = openedRecord(requests());
        EXPECT_EQ(record.beginTime.high, recorderSeconds(row.current));
        EXPECT_EQ(record.endTime.high, recorderSeconds(row.now));
        EXPECT_EQ(slider()->sliderPosition(), row.position);
    }
}

TEST_F(LivePlaybackBar, AnHourChosenInThePopupPlaysThatWholeHourFromItsStart) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    click(button("btnOpen"));
    EXPECT_FALSE(button("btnPlay")->isDown());
    const std::vector<InstantRequest> opening = requests();
    ASSERT_FALSE(opening.empty());
    EXPECT_EQ((Sent{opening[0].id, opening[0].param1, opening[0].param2}), (Sent{24, kHandle, 0}));
    EXPECT_EQ(idsOf(opening).back(), 33) << "the popup marks the open playback's recorded days";

    QPointer<UiBarCalendar> popup = host.findChild<UiBarCalendar*>();
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isVisible());
    // The popup stands on the bar: its left edges match and its height is taken off the bar's top.
    EXPECT_EQ(popup->pos(), QPoint(bar->x(), bar->y() - popup->minimumSizeHint().height()));
    auto* timeEdit = popup->findChild<QTimeEdit*>(QStringLiteral("timeEdit"));
    ASSERT_NE(timeEdit, nullptr);
    EXPECT_EQ(timeEdit->text(), QStringLiteral("10:00:00"));

    // Minutes and seconds are dropped: 14:25:31 stands for the hour from 14:00 to 15:00.
    timeEdit->setTime(QTime(14, 25, 31));
    click(popup->findChild<QPushButton*>(QStringLiteral("btnSet")));
    const std::vector<InstantRequest> reopening = requests();
    // The old stream is closed by 17 before 16 opens the new one. The recorder's unit is handed
    // back and taken again, so the count of free units below stays one short of the total.
    EXPECT_EQ(idsOf(reopening), (std::vector<int>{30, 17, 15, 30, 16, 18}));
    const KyvPlaybackInfo record = openedRecord(reopening);
    EXPECT_EQ(record.beginTime.high, recorderSeconds(QTime(14, 0)));
    EXPECT_EQ(record.endTime.high, recorderSeconds(QTime(15, 0)));
    EXPECT_EQ(bar->rangeBegin(), march5(QTime(14, 0)));
    EXPECT_EQ(bar->rangeEnd(), march5(QTime(15, 0)));
    EXPECT_EQ(bar->playTime(), march5(QTime(14, 0)));
    EXPECT_TRUE(button("btnPlay")->isDown());
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);
    // Deferred deletions are carried out by the event loop, which does not run here, so they are
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull()) << "the chosen hour closes the popup";
}

TEST_F(LivePlaybackBar, ThePopupFollowsTheBarAndGoesWithThePlayback) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    click(button("btnOpen"));
    QPointer<UiBarCalendar> popup = host.findChild<UiBarCalendar*>();
    ASSERT_FALSE(popup.isNull());
    click(button("btnOpen"));
    EXPECT_FALSE(popup->isVisible()) << "a second click hides it";
    click(button("btnOpen"));
    EXPECT_TRUE(popup->isVisible());
    // Hiding and showing again reuses the same popup instead of adding one per click.
    EXPECT_EQ(host.findChildren<UiBarCalendar*>().size(), 1);

    bar->hide();
    EXPECT_FALSE(popup->isVisible());
    bar->show();
    EXPECT_TRUE(popup->isVisible());
    bar->setBarGeometry(QRect(10, 400, 600, 26));
    EXPECT_EQ(popup->pos(), QPoint(10, 400 - popup->minimumSizeHint().height()));

    bar->closePlayback();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(freeUnits(), kPlaybackUnits);
}

TEST_F(LivePlaybackBar, TheSameCameraKeepsItsPlaybackAndAnotherOneClosesItBeforeOpening) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    EXPECT_TRUE(bar->openChannel(channelOf(kCamera)));
    EXPECT_TRUE(sent().empty());

    EXPECT_TRUE(bar->openChannel(channelOf(3)));
    const std::vector<InstantRequest> switching = requests();
    EXPECT_EQ(idsOf(switching), (std::vector<int>{30, 17, 15, 30, 16, 18}));
    // The close carries the record of the camera being left, not of the one about to open.
    EXPECT_EQ(switching[1].playback.cameraId, kCamera);
    EXPECT_EQ(openedRecord(switching).cameraId, 3);
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);
}

TEST_F(LivePlaybackBar, SpeedButtonsShowTheRateBeforeThePlayTimeWithinTheirSteps) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    const QString clock = bar->playTime().toString(QStringLiteral("hh:mm:ss"));
    click(button("btnFast"));
    click(button("btnFast"));
    EXPECT_EQ(timeLabel()->text(), QStringLiteral("x4 ") + clock);
    // The last number is the step, a power of two: step 1 is x2 and step 2 is x4. The second click
    // sends no 22 again.
    EXPECT_EQ(sent(), (std::vector<Sent>{{28, kHandle, 1}, {22, kHandle, 1}, {28, kHandle, 2}}));
    // The steps stop at 6, which is x64. From there nine clicks on the slow button lead to step
    // -3, x1/8, and the remaining three of the twelve change nothing.
    for (int step = 0; step < 10; ++step) {
        click(button("btnFast"));
    }
    EXPECT_EQ(timeLabel()->text(), QStringLiteral("x64 ") + clock);
    for (int step = 0; step < 12; ++step) {
        click(button("btnSlow"));
    }
    EXPECT_EQ(timeLabel()->text(), QStringLiteral("x1/8 ") + clock);
}

TEST_F(LivePlaybackBar, NarrowBarsHideTheSliderAndThenTheLessNeededButtons) {
    struct Row {
        int width;
        bool slider;
        bool label;
        bool outerButtons;
    };
    // The widths stand in pairs around each limit: the slider needs 513, the time label 347 and
    // the outer buttons 257. The bar itself does not get narrower than 180, so the row of 200 is
    // still its true width.
    const Row rows[] = {{800, true, true, true}, {513, true, true, true}, {512, false, true, true},
                        {347, false, true, true}, {346, false, false, true}, {300, false, false, true},
                        {257, false, false, true}, {256, false, false, false}, {200, false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        bar->setBarGeometry(QRect(0, 100, row.width, 26));
        EXPECT_EQ(bar->width(), std::max(row.width, 180));
        EXPECT_EQ(slider()->isVisible(), row.slider);
        EXPECT_EQ(timeLabel()->isVisible(), row.label);
        for (const char* name : {"btnBegin", "btnNext", "btnEnd", "btnOpen"}) {
            EXPECT_EQ(button(name)->isVisible(), row.outerButtons) << name;
        }
        for (const char* name : {"btnSlow", "btnPause", "btnPlay", "btnFast"}) {
            EXPECT_TRUE(button(name)->isVisible()) << name;
        }
    }
}

TEST_F(LivePlaybackBar, OnlyASliderReleaseAtANewValueSeeksAndThePressPausesForward) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    QSignalSpy changes(slider(), &QSlider::valueChanged);
    EXPECT_EQ(slider()->sliderPosition(), 951);
    EXPECT_EQ(slider()->value(), 0) << "positions of the play time leave the value";

    slider()->setSliderDown(true);
    // The position stands at 951 while the value is 0. Qt takes over a differing position as the
    // new value on release, so it is first moved back to the value; otherwise this release would
    // count as a change and seek.
    slider()->setSliderPosition(slider()->value());
    slider()->setSliderDown(false);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(sent(), (std::vector<Sent>{{24, kHandle, 0}})) << "the press pauses, the release seeks nothing";
    EXPECT_FALSE(button("btnPlay")->isDown());

    slider()->setSliderDown(true);
    slider()->setSliderPosition(500);
    slider()->setSliderDown(false);
    EXPECT_EQ(changes.count(), 1);
    const std::vector<InstantRequest> seeking = requests();
    ASSERT_EQ(seeking.size(), 1u) << "paused already";
    EXPECT_EQ(seeking[0].id, 23);
    EXPECT_EQ(seeking[0].param1, kHandle);
    // Half of the 2467 seconds, whole seconds.
    EXPECT_EQ(seeking[0].time.high, recorderSeconds(QTime(10, 20, 33)));
    EXPECT_EQ(bar->playTime(), march5(QTime(10, 20, 33)));
}

TEST_F(LivePlaybackBar, BeginAndEndPauseAtTheEdgesOfTheRange) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    click(button("btnEnd"));
    std::vector<InstantRequest> seeking = requests();
    EXPECT_EQ(idsOf(seeking), (std::vector<int>{24, 23}));
    EXPECT_EQ(seeking.back().time.high, recorderSeconds(QTime(10, 41, 7)));
    // The slider counts in thousandths of the range, so its end is 1000.
    EXPECT_EQ(slider()->sliderPosition(), 1000);
    EXPECT_EQ(timeLabel()->text(), QStringLiteral("x1 10:41:07"));
    EXPECT_FALSE(button("btnPlay")->isDown());

    click(button("btnBegin"));
    seeking = requests();
    // Begin sends the pause again although End has already paused, unlike a slider press.
    EXPECT_EQ(idsOf(seeking), (std::vector<int>{24, 23}));
    EXPECT_EQ(seeking.back().time.high, recorderSeconds(QTime(10, 0)));
    EXPECT_EQ(slider()->sliderPosition(), 0);

    // Not playing, so a slider press sends nothing.
    slider()->setSliderDown(true);
    slider()->setSliderDown(false);
    EXPECT_TRUE(sent().empty());

    click(button("btnPlay"));
    click(button("btnNext"));
    // Next pauses a running playback before it steps, so 24 comes ahead of 21.
    EXPECT_EQ(sent(), (std::vector<Sent>{{18, kHandle, 0}, {24, kHandle, 0}, {21, kHandle, 0}}));
    EXPECT_FALSE(button("btnPlay")->isDown());
}

TEST_F(LivePlaybackBar, PlayTimesFromTheFrameThreadMoveTheSliderAndTheLabel) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    std::thread frames([this] { bar->setPlayTime(KyvTime{0, recorderSeconds(QTime(10, 40, 7)), 0}); });
    frames.join();
    // The frame thread is done after the join, but its time may still have to reach the bar
    // through the event queue, so events are run until it shows.
    EXPECT_TRUE(testsupport::waitWithEvents([this] { return bar->playTime() == march5(QTime(10, 40, 7)); }));
    // 10:40:07 is 2407 of the 2467 seconds, or 975.7 thousandths; the position is cut off, not
    // rounded.
    EXPECT_EQ(slider()->sliderPosition(), 975);
    EXPECT_EQ(timeLabel()->text(), QStringLiteral("x1 10:40:07"));
}

TEST_F(LivePlaybackBar, AFailedOpenLeavesTheButtonsWorkingAgainstAClosedStream) {
    // The scripted answer makes the open itself fail, after the unit was taken, so the free count
    // below shows that the failure gives it back.
    script->requests.script(KYVOPT_RECORDED_MEDIA_PLAYBACK_OPEN, {KYVCODE_E_RECORDED_MEDIA_OPEN_FAILED});
    bar->pinned = march5(QTime(10, 41, 7));
    EXPECT_FALSE(bar->openChannel(channelOf(kCamera)));
    EXPECT_EQ(idsOf(requests()), (std::vector<int>{15, 30, 16}));
    EXPECT_EQ(freeUnits(), kPlaybackUnits);

    // Begin comes after End, so the play time rests at 10:00:00 before the slider is moved.
    for (const char* name : {"btnPlay", "btnFast", "btnNext", "btnEnd", "btnBegin", "btnPause", "btnSlow"}) {
        click(button(name));
    }
    slider()->setSliderDown(true);
    slider()->setSliderPosition(700);
    slider()->setSliderDown(false);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(timeLabel()->text(), QStringLiteral("x1 10:00:00")) << "back at speed 0 after Begin";
    // The slider still works on the bar's own range: 700 thousandths of 2467 seconds are 1726
    // whole seconds, 28 minutes and 46 seconds after ten.
    EXPECT_EQ(bar->playTime(), march5(QTime(10, 28, 46)));
    EXPECT_TRUE(bar->openChannel(channelOf(kCamera))) << "the port's camera is still the bar's";
}

TEST_F(LivePlaybackBar, ALostRecorderClosesTheStreamAndItsReturnOpensItAgainAtThePlayTime) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    // Moves the play time away from the 10:39:07 of the open, so that the reopening below can be
    // told from a fresh start two minutes back.
    bar->updateSlider(march5(QTime(10, 40, 0)));
    // The loss of some other recorder must leave this stream alone.
    bar->onReceiveDvrDisconnected(QUuid::createUuid());
    EXPECT_TRUE(sent().empty());

    bar->onReceiveDvrDisconnected(a.dvrId);
    EXPECT_EQ(idsOf(requests()), (std::vector<int>{30, 17}));
    EXPECT_EQ(freeUnits(), kPlaybackUnits);
    click(button("btnPause"));
    click(button("btnPlay"));
    EXPECT_TRUE(sent().empty());

    bar->onReceiveDvrConnected(a.dvrId);
    const std::vector<InstantRequest> reopening = requests();
    EXPECT_EQ(idsOf(reopening), (std::vector<int>{15, 30, 16, 18}));
    const KyvPlaybackInfo record = openedRecord(reopening);
    EXPECT_EQ(record.beginTime.high, recorderSeconds(QTime(10, 40, 0)));
    // The reopened record starts at the play time but keeps the end of the old range.
    EXPECT_EQ(record.endTime.high, recorderSeconds(QTime(10, 41, 7)));
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);

    bar->closePlayback();
    EXPECT_EQ(freeUnits(), kPlaybackUnits);
    // Drops the requests of the close, so the check below sees just what the reconnect sends.
    requests();
    bar->onReceiveDvrConnected(a.dvrId);
    EXPECT_TRUE(sent().empty()) << "nothing is played any more";
}

TEST_F(LivePlaybackBar, ATemporaryFolderPathOverTheRecordsRoomOpensNothing) {
    struct Row {
        int bytes;
        bool opens;
    };
    // The limit is in bytes: 255 and the zero that ends the string still fit, 256 do not. The
    // two-byte characters make the path shorter in characters than in bytes, so a check that
    // counted characters would let the 256 row through.
    const Row rows[] = {{255, true}, {256, false}, {300, false}};
    const QString base = QString::fromStdString(dataFolder.path());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        const QString folder = folderWithTemporaryPathOf(base + "/" + QString::number(row.bytes), row.bytes);
        ASSERT_LE(base.toUtf8().size() + 10, 200) << "the data folder leaves no room for the case";
        QDir().mkpath(folder);
        const testsupport::ScopedEnvironment inside({{"QUORPLD_DATA_DIR", folder.toStdString()}});
        ASSERT_EQ(temporaryFolderOf(folder).size(), row.bytes);
        testsupport::QtMessageCapture warnings(QtWarningMsg);
        // Ends the stream of the row before. With the same camera still playing, the open would
        // return true without looking at the folder, and the rows that must fail would not.
        bar->closePlayback();
        requests();
        bar->pinned = march5(QTime(10, 41, 7));
        EXPECT_EQ(bar->openChannel(channelOf(kCamera)), row.opens);
        const std::vector<InstantRequest> opening = requests();
        if (row.opens) {
            EXPECT_EQ(QByteArray(openedRecord(opening).path), temporaryFolderOf(folder));
            EXPECT_FALSE(warnings.messages().join(' ').contains(QStringLiteral("temporary folder")));
        } else {
            // The path is checked before the first request goes out, so not even the 15 that
            // starts other opens is seen.
            EXPECT_TRUE(opening.empty());
            ASSERT_EQ(warnings.messages().size(), 1);
            EXPECT_TRUE(warnings.messages()[0].contains(QStringLiteral("temporary folder")));
            EXPECT_EQ(freeUnits(), kPlaybackUnits);
        }
    }
}

TEST_F(LivePlaybackBar, ThePortIndexAndTheSoundReachTheOpenStream) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    bar->setWindowIndex(7);
    bar->setAudioEnabled(true);
    bar->setAudioEnabled(false);
    EXPECT_EQ(sent(), (std::vector<Sent>{{2, kHandle, 7}, {29, kHandle, 1}, {29, kHandle, 0}}));
    // Going by its effect, this call opens the record anew for the given time. The new record
    // carries port 7, so the changed index holds for later opens and not just for the running
    // stream.
    bar->getDateTime(march5(QTime(9, 30)));
    EXPECT_EQ(openedRecord(requests()).userData, reinterpret_cast<KyvUserDefinedData>(7));
}

TEST_F(LivePlaybackBar, DestroyingTheBarGivesTheRecordersUnitBack) {
    ASSERT_TRUE(openAt(QTime(10, 41, 7)));
    EXPECT_EQ(freeUnits(), kPlaybackUnits - 1);
    // The scripted playback goes with the bar, so script must not be used from here on. The second
    // reset in TearDown finds an empty pointer and does nothing.
    bar.reset();
    EXPECT_EQ(freeUnits(), kPlaybackUnits);
}

} // namespace
} // namespace liveplaybacktest
