// The time scale: its tick layout and strip, its zoom steps, dragging, the replayed click and the flick.
#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <vector>

#include "preview_playback/KineticScaler.h"

namespace {

const QDateTime kTime(QDate(2014, 5, 6), QTime(10, 41, 7));

// Counts the mouse events that reach it.
class ClickTarget : public QWidget {
public:
    std::vector<QEvent::Type> received;

protected:
    void mousePressEvent(QMouseEvent* event) override { received.push_back(event->type()); }
    void mouseReleaseEvent(QMouseEvent* event) override { received.push_back(event->type()); }
};

class Scaler : public ::testing::Test {
protected:
    void SetUp() override {
        scaler.resize(600, 30);
        scaler.setScaleType(0);
        scaler.setDateTime(kTime);
        scaler.setWatchedObject(&rows);
    }

    // Sends a mouse event at global x (and the same local x); true when consumed.
    bool send(QObject* target, QEvent::Type type, int x, Qt::MouseButtons buttons = Qt::LeftButton) {
        QMouseEvent event(type, QPointF(x, 10), QPointF(x, 10), Qt::LeftButton, buttons, Qt::NoModifier);
        return QCoreApplication::sendEvent(target, &event) && event.isAccepted();
    }

    void pressAndMove(int count, int step) {
        send(&scaler, QEvent::MouseButtonPress, 0);
        for (int i = 1; i <= count; ++i)
            send(&scaler, QEvent::MouseMove, i * step);
    }

    ClickTarget rows;
    KineticScaler scaler{nullptr};
    QSignalSpy scrolled{&scaler, &KineticScaler::scrollProgressBar};
};

TEST_F(Scaler, LaysTicksEveryHundredPixelsFromTheCurrentTime) {
    const KineticScaler::TickLayout layout = KineticScaler::tickLayout(38467, 600, 0);
    EXPECT_EQ(layout.phase, -34);
    EXPECT_EQ(layout.offset, -34);
    EXPECT_EQ(KineticScaler::tickLabel(layout.leftTickTime + 3 * 7200).toStdString(), "10:00:00");
    EXPECT_EQ(KineticScaler::tickLabel(layout.leftTickTime).toStdString(), "04:00:00");
    // Just after midnight the first tick, four ticks left of midnight's, lies on the day before.
    const KineticScaler::TickLayout midnight = KineticScaler::tickLayout(60, 600, 0);
    EXPECT_EQ(midnight.phase, -100);
    EXPECT_EQ(KineticScaler::tickLabel(midnight.leftTickTime).toStdString(), "16:00:00");
    // The finest step, and an out-of-range one that counts as it.
    for (int step : {4, 7}) {
        const KineticScaler::TickLayout fine = KineticScaler::tickLayout(38467, 600, step);
        EXPECT_EQ(fine.offset, -22);
        EXPECT_EQ(fine.phase, -22);
    }
}

TEST_F(Scaler, PaintsTheTicksAndTheRedCentreLine) {
    // Antialiased one-pixel lines on whole coordinates spread over the pixel on either side.
    const QImage strip = scaler.grab().toImage();
    auto reddish = [&](int x) {
        const QColor colour = strip.pixelColor(x, 15);
        return colour.red() - colour.green() > 100;
    };
    EXPECT_TRUE(reddish(300));
    EXPECT_FALSE(reddish(290));
    for (int x : {66, 166, 266, 366, 466, 566}) {
        EXPECT_LT(strip.pixelColor(x, 1).green(), 200) << x;
        EXPECT_EQ(strip.pixelColor(x, 1).red(), strip.pixelColor(x, 1).green()) << x;
    }
    EXPECT_EQ(strip.pixelColor(116, 1), QColor(243, 243, 243));
}

TEST_F(Scaler, ZoomsOnlyWithinItsSteps) {
    QSignalSpy rose(&scaler, &KineticScaler::scaleTypeRised);
    QSignalSpy fell(&scaler, &KineticScaler::scaleTypeFell);
    scaler.fallScaleType();
    EXPECT_EQ(scaler.scaleType(), 0);
    for (int value : {5, -1}) {
        scaler.setScaleType(value);
        EXPECT_EQ(scaler.scaleType(), 0);
    }
    scaler.setScaleType(4);
    scaler.riseScaleType();
    EXPECT_EQ(scaler.scaleType(), 4);
    EXPECT_EQ(rose.count() + fell.count(), 0);
    scaler.fallScaleType();
    EXPECT_EQ(scaler.scaleType(), 3);
    EXPECT_EQ(fell.count(), 1);
}

TEST_F(Scaler, TheSixthMoveAfterAPressJumpsByTheWholeDistance) {
    pressAndMove(5, 10);
    EXPECT_EQ(scrolled.count(), 0);
    send(&scaler, QEvent::MouseMove, 60);
    ASSERT_EQ(scrolled.count(), 1);
    // 60 pixels at 72 seconds a pixel, dragged right: earlier.
    EXPECT_EQ(scrolled[0][0].toDateTime(), kTime.addSecs(-60 * 72));
    send(&scaler, QEvent::MouseButtonRelease, 60, Qt::NoButton);
}

TEST_F(Scaler, AClickOnTheRowsIsReplayedToThemUnhandled) {
    // The fifth move after a press starts a drag, so a click has at most four.
    EXPECT_TRUE(send(&rows, QEvent::MouseButtonPress, 40));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(send(&rows, QEvent::MouseMove, 41 + i));
    EXPECT_TRUE(send(&rows, QEvent::MouseButtonRelease, 45, Qt::NoButton));
    EXPECT_TRUE(rows.received.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.received, (std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
    EXPECT_EQ(scrolled.count(), 0);
}

TEST_F(Scaler, AReleasedFlickSlowsByAPixelATick) {
    QSignalSpy stopped(&scaler, &KineticScaler::kineticStop);
    QSignalSpy ended(&scaler, &KineticScaler::scrollEnd);
    // The fifth move starts the drag at x 50; the cursor then runs 50 pixels in one tick.
    pressAndMove(5, 10);
    QCursor::setPos(100, 10);
    scaler.onKineticTimerElapsed();
    send(&scaler, QEvent::MouseButtonRelease, 100, Qt::NoButton);
    scrolled.clear();
    std::vector<qint64> steps;
    QDateTime before = kTime;
    for (int tick = 0; tick < 40 && stopped.isEmpty(); ++tick) {
        scaler.onKineticTimerElapsed();
        if (scrolled.count() > static_cast<int>(steps.size())) {
            const QDateTime now = scrolled.last()[0].toDateTime();
            steps.push_back(now.secsTo(before) / 72);
            before = now;
        }
    }
    std::vector<qint64> expected;
    for (int pixels = 29; pixels >= 1; --pixels)
        expected.push_back(pixels);
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(stopped.count(), 1);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended[0][0].toInt(), 0);
}

TEST_F(Scaler, ADragEndingAtRestStopsAtTheNextTick) {
    QSignalSpy stopped(&scaler, &KineticScaler::kineticStop);
    QSignalSpy ended(&scaler, &KineticScaler::scrollEnd);
    pressAndMove(6, 10);
    scrolled.clear();
    QCursor::setPos(60, 10);
    scaler.onKineticTimerElapsed();
    scaler.onKineticTimerElapsed();
    send(&scaler, QEvent::MouseButtonRelease, 60, Qt::NoButton);
    scaler.onKineticTimerElapsed();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(scrolled.count(), 0);
}

TEST_F(Scaler, AFarJumpIsReportedAtOnce) {
    QSignalSpy updated(&scaler, &KineticScaler::updateProgressBarItemTime);
    scaler.setDateTime(kTime.addSecs(3600));
    EXPECT_EQ(updated.count(), 0);
    scaler.setDateTime(kTime.addDays(3));
    ASSERT_EQ(updated.count(), 1);
    EXPECT_EQ(updated[0][0].toDateTime(), kTime.addDays(3));
}

} // namespace
