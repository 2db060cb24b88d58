// The global message: a label that goes away by itself about 6 seconds after it appeared, kept longer only
// by a new text, and a thread that stops at once when the message is destroyed.
#include "widgets/UiGlobalMessageWidget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

int threadCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Waits until the label is hidden; the milliseconds since the clock started, or -1 after a minute.
qint64 hiddenAfter(const QLabel* label, const QElapsedTimer& clock) {
    if (!QTest::qWaitFor([&] { return !label->isVisible(); }, 60000)) {
        return -1;
    }
    return clock.elapsed();
}

void waitUntil(const QElapsedTimer& clock, qint64 milliseconds) {
    QTest::qWait(static_cast<int>(qMax<qint64>(0, milliseconds - clock.elapsed())));
}

} // namespace

TEST(UiGlobalMessageWidget, ShowsASmallLabelWhereItIsTold) {
    UiGlobalMessageWidget message(QStringLiteral("3"), 40, 50, nullptr);
    ASSERT_NE(message.label(), nullptr);
    EXPECT_EQ(message.label()->geometry(), QRect(40, 50, 66, 34));
    EXPECT_EQ(message.label()->text(), QStringLiteral("3"));
    EXPECT_TRUE(message.label()->isVisible());
    EXPECT_FALSE(message.label()->testAttribute(Qt::WA_QuitOnClose));
    // Not running yet: a new message is ignored.
    message.showMessage(QStringLiteral("4"), 10, 10);
    EXPECT_EQ(message.label()->text(), QStringLiteral("3"));
    EXPECT_EQ(message.label()->pos(), QPoint(40, 50));
}

TEST(UiGlobalMessageWidget, TheSameTextAgainDoesNotKeepItLonger) {
    QElapsedTimer clock;
    clock.start();
    UiGlobalMessageWidget message(QStringLiteral("A"), 10, 20, nullptr);
    message.start();
    waitUntil(clock, 2000);
    message.showMessage(QStringLiteral("A"), -1, -1);
    EXPECT_TRUE(message.label()->isVisible());
    const qint64 hidden = hiddenAfter(message.label(), clock);
    // Two periods of 3 s, counted from the thread's start; not a third. A loaded machine only adds.
    EXPECT_GE(hidden, 5500);
    EXPECT_LT(hidden, 9000);
}

TEST(UiGlobalMessageWidget, ANewTextKeepsItOneMorePeriodAndMovesIt) {
    QElapsedTimer clock;
    clock.start();
    UiGlobalMessageWidget message(QStringLiteral("A"), 10, 20, nullptr);
    message.start();
    waitUntil(clock, 4000);
    message.showMessage(QStringLiteral("B"), 30, -1);
    EXPECT_EQ(message.label()->text(), QStringLiteral("B"));
    EXPECT_EQ(message.label()->pos(), QPoint(30, 20));
    message.showMessage(QString(), -1, 60);
    EXPECT_EQ(message.label()->text(), QStringLiteral("B"));
    EXPECT_EQ(message.label()->pos(), QPoint(30, 60));
    const qint64 hidden = hiddenAfter(message.label(), clock);
    EXPECT_GE(hidden, 8500);
    EXPECT_LT(hidden, 12000);
}

TEST(UiGlobalMessageWidget, DestroyingARunningMessageStopsItsThreadAtOnce) {
    QTest::qWait(50);
    const int baseline = threadCount();
    auto message = std::make_unique<UiGlobalMessageWidget>(QStringLiteral("A"), 10, 20, nullptr);
    message->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return threadCount() == baseline + 1; }, 60000));
    QTest::qWait(100);
    QElapsedTimer clock;
    clock.start();
    message.reset();
    // Well before the period of 3 s it was sleeping in would end.
    EXPECT_LT(clock.elapsed(), 2000);
    // The ended thread may take a moment to leave the process's list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() == baseline; }, 60000));
}
