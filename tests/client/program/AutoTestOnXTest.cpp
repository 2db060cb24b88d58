// The auto-test recorder in a real window on a virtual X display: real input from xdotool, a real test tool
// on the port (a socket of this program, or socat), and the window's reports of what the replay did.
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// Sent to a tool as soon as it connects. It has to be read away before a test compares what the
// recorder sends later.
const QByteArray greeting = "\r\nclient 127.0.0.1 connected\r\n";

QString programPath(const char* name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Starts the window program on a display of its own and talks to it in three ways: commands on its
// standard input, reports on its standard output, and the test port through `peer_`. xdotool runs
// in the same environment, so its input lands in that window.
class AutoTestOnX : public ::testing::Test {
protected:
    // A window on a busy machine can take long to show; once it does, its answers come quickly.
    static constexpr std::chrono::milliseconds kStartUpPatience{120000};
    static constexpr std::chrono::milliseconds kPatience{60000};

    void SetUp() override {
        ASSERT_TRUE(display_.isRunning()) << "Xvfb did not start";
        environment_ = display_.environment(QStringLiteral(OUTSIDE_LEAKS_FILE));
        window_.setProcessEnvironment(environment_);
        // Reports are read line by line from standard output. The error channel is forwarded to
        // the test's own output, so diagnostics never mix with the reports.
        window_.setReadChannel(QProcess::StandardOutput);
        window_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        window_.start(programPath("autotest-window"), {});
        ASSERT_TRUE(window_.waitForStarted(5000));
        // The window tells where the Q key of its on-screen keyboard is, as "qkey x y", before it
        // reports "ready". The two have to be awaited in that order because reports passed over
        // are gone.
        const QString keyLine = waitForReport(QStringLiteral("qkey "), kStartUpPatience);
        const QStringList parts = keyLine.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 3);
        qKey_ = QPoint(parts.at(1).toInt(), parts.at(2).toInt());
        ASSERT_FALSE(waitForReport(QStringLiteral("ready")).isEmpty());
        QTest::qWait(300);
    }

    void TearDown() override {
        peer_.reset();
        if (window_.state() == QProcess::NotRunning) {
            return;
        }
        // End of input is the window's cue to quit. It is then expected to end by itself with exit
        // code 0, which also checks that shutting down works after each test.
        window_.closeWriteChannel();
        EXPECT_TRUE(window_.waitForFinished(static_cast<int>(kPatience.count())));
        EXPECT_EQ(window_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(window_.exitCode(), 0);
    }

    // The window's reports up to and including the next one starting with the prefix; all that came if none
    // did within the patience.
    QStringList reportsUntil(const QString& prefix, std::chrono::milliseconds patience = kPatience) {
        QStringList reports;
        const QDeadlineTimer deadline(patience);
        while (!deadline.hasExpired()) {
            // Complete lines are used up before waiting again. Reading stops at the match, so
            // later reports stay in the process buffer for the next call.
            while (window_.canReadLine()) {
                reports << QString::fromUtf8(window_.readLine()).trimmed();
                if (reports.last().startsWith(prefix)) {
                    return reports;
                }
            }
            window_.waitForReadyRead(100);
        }
        return reports;
    }

    // The window's next report starting with the prefix (earlier ones are skipped); empty if none came.
    QString waitForReport(const QString& prefix, std::chrono::milliseconds patience = kPatience) {
        const QStringList reports = reportsUntil(prefix, patience);
        // The last line is checked once more because a timeout also returns a list, one that ends
        // in some other report.
        return !reports.isEmpty() && reports.last().startsWith(prefix) ? reports.last() : QString();
    }

    void command(const char* text) {
        window_.write(QByteArray(text) + '\n');
        window_.waitForBytesWritten(5000);
    }

    void xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(environment_);
        tool.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(tool.waitForFinished(20000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    void connectPeer() {
        peer_ = std::make_unique<QTcpSocket>();
        peer_->connectToHost(QStringLiteral("127.0.0.1"), 8823);
        ASSERT_TRUE(peer_->waitForConnected(5000));
        // The comparison is exact, so `received_` has to be empty when a peer connects. It is
        // cleared afterwards so that the tests start without the greeting.
        ASSERT_EQ(peerBytesUntil(greeting), greeting);
        received_.clear();
    }

    // What the peer received until it holds the expected text, or for the patience.
    QByteArray peerBytesUntil(const QByteArray& expected) {
        const QDeadlineTimer deadline(kPatience);
        // Bytes add up in `received_` over several calls, and the whole buffer is returned, not
        // just what is new. A test that wants to look at one step alone has to clear it first.
        while (!received_.contains(expected) && !deadline.hasExpired()) {
            peer_->waitForReadyRead(50);
            received_ += peer_->readAll();
        }
        return received_;
    }

    // What the peer received within the time.
    QByteArray peerBytesWithin(int milliseconds) {
        QElapsedTimer waited;
        waited.start();
        // The full time is always waited out, even when data arrives early. That is what lets a
        // test show that nothing more, or nothing at all, was sent.
        while (waited.elapsed() < milliseconds) {
            peer_->waitForReadyRead(50);
            received_ += peer_->readAll();
        }
        return received_;
    }

    void send(const QByteArray& script) {
        peer_->write(script);
        ASSERT_TRUE(peer_->waitForBytesWritten(5000));
    }

    static QStringList number(QPoint point) {
        return {QString::number(point.x()), QString::number(point.y())};
    }

    // The display is declared first so that it is destroyed last, after the window and the socket
    // that depend on it.
    testsupport::VirtualDisplay display_{QStringLiteral("1280x720x24")};
    QProcessEnvironment environment_;
    QProcess window_;
    QPoint qKey_;
    std::unique_ptr<QTcpSocket> peer_;
    QByteArray received_;
};

// Milliseconds of a "text <text> <milliseconds>" report.
qint64 timeOf(const QString& report) {
    // The time is the last field, so it is counted from the end: "text CD 1234" gives 1234
    // whatever text stands before it.
    return report.section(QLatin1Char(' '), -1).toLongLong();
}

TEST_F(AutoTestOnX, ListensOnLoopbackOnlyAndGreetsEachTool) {
    QProcess ss;
    ss.start(QStringLiteral("ss"), {QStringLiteral("-ltn")});
    ASSERT_TRUE(ss.waitForFinished(10000));
    const QString listening = QString::fromLatin1(ss.readAllStandardOutput());
    // The listening sockets are read from the system rather than asked of the window. The two
    // checks below rule out that the port is open on all interfaces.
    EXPECT_TRUE(listening.contains(QStringLiteral("127.0.0.1:8823"))) << listening.toStdString();
    EXPECT_FALSE(listening.contains(QStringLiteral("0.0.0.0:8823")));
    EXPECT_FALSE(listening.contains(QStringLiteral("*:8823")));

    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("-"), QStringLiteral("TCP:127.0.0.1:8823")});
    ASSERT_TRUE(socat.waitForStarted(5000));
    QByteArray fromPort;
    QElapsedTimer waited;
    waited.start();
    // Reading goes on for the full 1.5 seconds so that a second greeting or other stray output
    // would be caught by the exact comparison.
    while (waited.elapsed() < 1500) {
        socat.waitForReadyRead(100);
        fromPort += socat.readAllStandardOutput();
    }
    EXPECT_EQ(fromPort, greeting);
    socat.closeWriteChannel();
    EXPECT_TRUE(socat.waitForFinished(5000));

    // A second tool connects after socat has gone, and connectPeer checks that it is greeted as
    // well.
    connectPeer();
}

TEST_F(AutoTestOnX, RecordsRealMouseAndWheelInputOnce) {
    connectPeer();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("300"), QStringLiteral("400"),
             QStringLiteral("click"), QStringLiteral("1")});
    const QByteArray click = "Action: Left Press 300 400\r\nAction: Left Release 300 400\r\n";
    peerBytesUntil(click);
    // The wait above ends with the first full match. Another 500 ms then show whether the click is
    // recorded a second time, since the buffer must still hold exactly one press and one release.
    EXPECT_EQ(peerBytesWithin(500), click);

    received_.clear();
    // Moving the pointer without a button must leave no record. It ends at 300 400 again, the
    // place the wheel lines below are expected to name.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("350"), QStringLiteral("420"),
             QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("300"), QStringLiteral("400")});
    EXPECT_EQ(peerBytesWithin(500), QByteArray());

    // X reports a wheel turned away from the user as button 4, so two such clicks are two notches
    // and give two lines.
    xdotool({QStringLiteral("click"), QStringLiteral("4"), QStringLiteral("click"), QStringLiteral("4")});
    const QByteArray wheel = "Action: Wheel Forward 300 400\r\nAction: Wheel Forward 300 400\r\n";
    peerBytesUntil(wheel);
    EXPECT_EQ(peerBytesWithin(500), wheel);
}

TEST_F(AutoTestOnX, RecordsTypedKeysButNotPasswords) {
    connectPeer();
    command("focus edit");
    // Focus is set by the window itself, so the test waits for its answer. Keys typed earlier
    // could land in another widget.
    ASSERT_FALSE(waitForReport(QStringLiteral("focused")).isEmpty());
    xdotool({QStringLiteral("type"), QStringLiteral("a")});
    const QByteArray typed = "Action: Key Press 65:a\r\n";
    peerBytesUntil(typed);
    EXPECT_EQ(peerBytesWithin(300), typed);

    received_.clear();
    xdotool({QStringLiteral("key"), QStringLiteral("shift+a")});
    const QByteArray shifted = "Action: Key Press 65:A+Shift\r\n";
    const QByteArray withShift = peerBytesUntil(shifted);
    EXPECT_TRUE(withShift.endsWith(shifted)) << withShift.toStdString();
    // Pressing Shift is a key press of its own and is recorded first, so two actions are expected
    // and the letter comes last.
    EXPECT_EQ(withShift.count("Action: "), 2) << withShift.toStdString();

    received_.clear();
    command("focus password");
    ASSERT_FALSE(waitForReport(QStringLiteral("focused")).isEmpty());
    xdotool({QStringLiteral("type"), QStringLiteral("a")});
    // Here silence is the result: the same letter typed into the password field must send nothing
    // for 700 ms.
    EXPECT_EQ(peerBytesWithin(700), QByteArray());
}

TEST_F(AutoTestOnX, KeysOfTheOnScreenKeyboardAreNotRecordedUntilAClickElsewhere) {
    connectPeer();
    xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--sync")} + number(qKey_) +
            QStringList{QStringLiteral("click"), QStringLiteral("1")});
    // The text report proves that the on-screen key did type a q. The recorder must then have the
    // mouse press but no key press, as a replay of both would type the letter twice.
    EXPECT_FALSE(waitForReport(QStringLiteral("text q")).isEmpty());
    const QByteArray afterKey = peerBytesWithin(500);
    EXPECT_TRUE(afterKey.contains("Action: Left Press")) << afterKey.toStdString();
    EXPECT_FALSE(afterKey.contains("Key Press")) << afterKey.toStdString();

    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("200"), QStringLiteral("165"),
             QStringLiteral("click"), QStringLiteral("1")});
    // Waiting for the release makes sure that the click elsewhere has been handled before typing.
    // Clearing the buffer then leaves the typed key as its sole content.
    peerBytesUntil("Action: Left Release 200 165\r\n");
    received_.clear();
    xdotool({QStringLiteral("type"), QStringLiteral("b")});
    const QByteArray typed = "Action: Key Press 66:b\r\n";
    EXPECT_EQ(peerBytesUntil(typed), typed);
}

// The first line has a coordinate that is no number and the second lacks the action, so both must
// be skipped. 0x64 is 100 in hexadecimal, so the last press and release hit 100 50 and make the
// single expected click.
TEST_F(AutoTestOnX, ReplaysAClickFromWellFormedLinesOnly) {
    connectPeer();
    // The wheel after them marks the end of the replay.
    send("Left Press 100 abc\nLeft 100 50\nLeft Press 0x64 50\nLeft Release 0x64 50\nWheel Forward 150 115\n");
    const QStringList reports = reportsUntil(QStringLiteral("spin"));
    EXPECT_EQ(reports.count(QStringLiteral("clicked")), 1) << reports.join(QLatin1Char('|')).toStdString();
}

TEST_F(AutoTestOnX, ReplaysWheelContextMenuAndKeys) {
    connectPeer();
    send("Wheel Forward 150 115\nContext Menu 100 50\n");
    EXPECT_EQ(waitForReport(QStringLiteral("spin")), QStringLiteral("spin 1"));
    EXPECT_FALSE(waitForReport(QStringLiteral("contextmenu")).isEmpty());

    command("focus edit");
    ASSERT_FALSE(waitForReport(QStringLiteral("focused")).isEmpty());
    // A number is taken as a key code, so 65 types a capital A, while x is taken as the character
    // itself. The space after the text in the checks keeps "text A " from matching a longer text.
    send("Key Press 65 0\nKey Press x 0\n");
    EXPECT_TRUE(waitForReport(QStringLiteral("text ")).startsWith(QStringLiteral("text A ")));
    EXPECT_TRUE(waitForReport(QStringLiteral("text ")).startsWith(QStringLiteral("text Ax ")));
}

TEST_F(AutoTestOnX, EchoesScriptsDropsShortOnesAndKeepsTheDelay) {
    connectPeer();
    // Five bytes are too short for a script and are dropped without even an echo.
    send("abcde");
    EXPECT_EQ(peerBytesWithin(700), QByteArray());

    command("focus edit");
    ASSERT_FALSE(waitForReport(QStringLiteral("focused")).isEmpty());
    // The delay line has three parts where four are needed, so it is echoed with the rest but sets
    // no delay. C and D must then follow each other in less than 400 ms, below the 500 that were
    // asked for.
    const QByteArray threeParts = "Set Delay 500\nKey Press 67 0\nKey Press 68 0\n";
    send(threeParts);
    const QByteArray echo = "\r\n start receive:\r\n" + threeParts + "\r\n end receive.\r\n";
    EXPECT_EQ(peerBytesUntil(echo), echo);
    const qint64 c = timeOf(waitForReport(QStringLiteral("text C")));
    const qint64 d = timeOf(waitForReport(QStringLiteral("text CD")));
    EXPECT_LT(d - c, 400);

    // With the fourth part the delay counts, and A and B are at least 500 ms apart. The field is
    // not emptied in between, so the texts go on from "CD".
    send("Set Delay 500 0\nKey Press 65 0\nKey Press 66 0\n");
    const qint64 a = timeOf(waitForReport(QStringLiteral("text CDA")));
    const qint64 b = timeOf(waitForReport(QStringLiteral("text CDAB")));
    EXPECT_GE(b - a, 500);
}

TEST_F(AutoTestOnX, DestroyingWhileTheReplaySleepsIsPromptAndFreesThePort) {
    connectPeer();
    command("focus edit");
    ASSERT_FALSE(waitForReport(QStringLiteral("focused")).isEmpty());
    send("Set Delay 5000 0\nKey Press 65 0\nKey Press 66 0\n");
    // Once A has arrived, the replay is in its 5 second pause before B. Destroying the recorder
    // now has to interrupt that pause.
    ASSERT_FALSE(waitForReport(QStringLiteral("text A")).isEmpty());

    command("destroy");
    // The report holds the word, the milliseconds the destruction took and the number of threads
    // before and after. Less than 1000 ms shows that the pause was not sat out.
    const QStringList destroyed = waitForReport(QStringLiteral("destroyed")).split(QLatin1Char(' '));
    ASSERT_EQ(destroyed.size(), 4);
    EXPECT_LT(destroyed.at(1).toInt(), 1000);
    // the replay thread and the socket thread have ended
    EXPECT_EQ(destroyed.at(3).toInt(), destroyed.at(2).toInt() - 2);
    // The window reports "ready" a second time after the destruction. Connecting and being greeted
    // again shows that the port could be opened anew.
    ASSERT_FALSE(waitForReport(QStringLiteral("ready")).isEmpty());
    connectPeer();
}

} // namespace
