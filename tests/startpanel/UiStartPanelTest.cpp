/*
 * Tests the panel and its message reader inside the test process, while a separate writer program
 * supplies the messages. Panel tests either call its slots directly or let the event loop carry a
 * written message to the label; reader tests call readMessage on a second thread, because it
 * blocks until a message is released. Each test creates its channel first, so that the scope is
 * set before the panel or reader exists and is removed only after they are destroyed.
 */
#include "StartPanelChannel.h"
#include "UiStartPanel.h"
#include "UiStartupCleintSignalSlot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace {

QString labelText(const UiStartPanel& panel) {
    return panel.findChild<QLabel*>(QStringLiteral("label"))->text();
}

// Waits until the label shows text that matches, up to a few seconds.
bool labelMatches(const UiStartPanel& panel, const QRegularExpression& expected) {
    // qWaitFor processes events between looks, which the label needs in order to change; it gives
    // up after 60000 ms.
    return QTest::qWaitFor([&] { return expected.match(labelText(panel)).hasMatch(); }, 60000);
}

// The timer may have added dots by the time of the look, so none to three are accepted: "Wait" and
// "Wait..." match, "Wait...." does not. Escaping keeps characters of the message from acting as
// pattern signs.
QRegularExpression withDots(const QString& message) {
    return QRegularExpression(QStringLiteral("^%1\\.{0,3}$").arg(QRegularExpression::escape(message)));
}

// Reads one message on another thread; nothing when no message comes within two seconds.
std::optional<QString> readWithin2s(UiStartupCleintSignalSlot& reader, const StartPanelChannel& channel) {
    auto reading = std::async(std::launch::async, [&] { return reader.readMessage(); });
    if (reading.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
        return reading.get();
    }
    // The reader is still blocked, and the future's destructor would wait for it without end. One
    // release with an empty text lets the thread finish before the reader is destroyed.
    channel.write({QStringLiteral("--releases"), QStringLiteral("1"), QString()});
    reading.wait();
    return std::nullopt;
}

} // namespace

TEST(UiStartPanelTest, FormHasTheFixedSizeTitleAndLayout) {
    StartPanelChannel channel;
    UiStartPanel panel;
    EXPECT_EQ(panel.objectName(), QStringLiteral("UiStartPanel"));
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(panel.minimumSize(), QSize(480, 55));
    EXPECT_EQ(panel.maximumSize(), QSize(480, 55));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel.windowFlags().testFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel.findChild<QFrame*>(QStringLiteral("baseFrame"))->minimumHeight(), 20);
    EXPECT_TRUE(panel.styleSheet().endsWith(
        QStringLiteral("QFrame#baseFrame{background-image:url(\"./images/StartUp/information bar_2.png\")}")));
}

TEST(UiStartPanelTest, TimerAlternatesPicturesAndMovesDots) {
    StartPanelChannel channel;
    UiStartPanel panel;
    panel.slotReceiveMessage(QStringLiteral("Wait"));
    // The first tick shows the bare text, the next three add a dot each, and the fifth starts
    // again. Ticks are called by hand with no event loop between them, so the panel's own timer
    // cannot add one.
    const QStringList expectedLabels{"Wait", "Wait.", "Wait..", "Wait...", "Wait"};
    for (int tick = 0; tick < expectedLabels.size(); ++tick) {
        panel.backgroundTimer_timeout();
        EXPECT_EQ(labelText(panel), expectedLabels[tick]) << "tick " << tick;
        EXPECT_TRUE(panel.styleSheet().contains(tick % 2 == 0 ? QStringLiteral("information bar_1.png")
                                                              : QStringLiteral("information bar_2.png")))
            << "tick " << tick;
    }
}

TEST(UiStartPanelTest, WrittenMessagesReachTheLabel) {
    struct Case {
        QStringList writerArguments;
        QRegularExpression expected;
    };
    // The end text is case-sensitive, so "End communicate" is shown like any other message. The
    // empty message must show at least one dot, because a pattern that allowed none would also
    // match a label that is still empty.
    const QList<Case> cases{
        {{QStringLiteral("Loading ÄÖ")}, withDots(QStringLiteral("Loading ÄÖ"))},
        {{QStringLiteral("End communicate")}, withDots(QStringLiteral("End communicate"))},
        {{QString()}, QRegularExpression(QStringLiteral("^\\.{1,3}$"))},
    };
    for (const Case& testCase : cases) {
        StartPanelChannel channel;
        UiStartPanel panel;
        panel.show();
        ASSERT_TRUE(channel.write(testCase.writerArguments));
        EXPECT_TRUE(labelMatches(panel, testCase.expected))
            << testCase.writerArguments.join(' ').toStdString() << " shows " << labelText(panel).toStdString();
        EXPECT_TRUE(panel.isVisible());
    }
}

TEST(UiStartPanelTest, EndTextClosesThePanel) {
    StartPanelChannel channel;
    UiStartPanel panel;
    panel.show();
    ASSERT_TRUE(channel.write({QStringLiteral("end communicate")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.isVisible(); }, 60000));
}

TEST(UiStartPanelTest, ClosingWhileTheReaderWaitsEndsWithin2s) {
    StartPanelChannel channel;
    auto panel = std::make_unique<UiStartPanel>();
    panel->show();
    // Runs the event loop for a moment so that the reader is waiting when the window closes.
    QTest::qWait(200);
    panel->close();
    QElapsedTimer clock;
    clock.start();
    // Only the destructor is timed; it must not hang on a reader that no message will wake.
    panel.reset();
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(UiStartupCleintSignalSlotTest, CountIsLimitedToTheTextArea) {
    struct Case {
        const char* count;
        qsizetype longest;
    };
    // The writer states a count that need not fit its six characters: 5000 is cut to 4096, -1
    // becomes 0, and 3 yields "abc". With 4096 the rest of the text area comes along, so only the
    // beginning is compared.
    for (const Case& testCase : {Case{"5000", 4096}, Case{"-1", 0}, Case{"4096", 4096}, Case{"3", 3}}) {
        StartPanelChannel channel;
        UiStartupCleintSignalSlot reader;
        ASSERT_TRUE(channel.write({QStringLiteral("--count"), QString::fromLatin1(testCase.count), QStringLiteral("abcdef")}));
        const std::optional<QString> text = readWithin2s(reader, channel);
        ASSERT_TRUE(text.has_value()) << testCase.count;
        EXPECT_LE(text->toUtf8().size(), 4096) << testCase.count;
        EXPECT_EQ(text->size(), testCase.longest) << testCase.count;
        EXPECT_TRUE(QString(*text).startsWith(QStringLiteral("abcdef").left(testCase.longest))) << testCase.count;
    }
}

TEST(UiStartupCleintSignalSlotTest, TwoReleasesDeliverTheMessageTwice) {
    StartPanelChannel channel;
    UiStartupCleintSignalSlot reader;
    QSignalSpy received(&reader, &UiStartupCleintSignalSlot::receiveMsgSignal);
    ASSERT_TRUE(channel.write({QStringLiteral("--releases"), QStringLiteral("2"), QStringLiteral("twice")}));
    EXPECT_EQ(readWithin2s(reader, channel), QStringLiteral("twice"));
    // Reading leaves the text in place, so the second release delivers it again.
    EXPECT_EQ(readWithin2s(reader, channel), QStringLiteral("twice"));
    EXPECT_EQ(received.count(), 2);
}

TEST(UiStartupCleintSignalSlotTest, LaterMessageReplacesAnUnreadOne) {
    StartPanelChannel channel;
    UiStartupCleintSignalSlot reader;
    ASSERT_TRUE(channel.write({QStringLiteral("a longer first text")}));
    ASSERT_TRUE(channel.write({QStringLiteral("second")}));
    // Two writes leave two releases but only one text, so both reads return the later one. The
    // shorter second text also shows that no tail of the first remains.
    EXPECT_EQ(readWithin2s(reader, channel), QStringLiteral("second"));
    EXPECT_EQ(readWithin2s(reader, channel), QStringLiteral("second"));
}
