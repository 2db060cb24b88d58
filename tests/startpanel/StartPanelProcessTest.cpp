// The panel as a program on a virtual X display of its own, fed by the writer.
#include "StartPanelChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The panel ends at once; the patience covers a loaded machine and the sanitizers' work at exit.
constexpr int kEndPatienceMs = 10000;

QString programPath(const char* name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Pixels of text: dark, and not the colour of the pictures' border.
int textPixels(const QImage& screen) {
    int count = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const QColor colour = screen.pixelColor(x, y);
            const bool border = colour == QColor(40, 60, 90);
            if (!border && colour.red() + colour.green() + colour.blue() < 200 && colour != QColor(Qt::black)) {
                ++count;
            }
        }
    }
    return count;
}

class StartPanelProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_.setProgram(QStringLiteral("Xvfb"));
        display_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("640x120x24")});
        display_.start();
        ASSERT_TRUE(display_.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return display_.canReadLine(); }, 10000));
        environment_ = channel_.environment();
        environment_.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display_.readLine().trimmed()));
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment_.insert(QStringLiteral("LSAN_OPTIONS"), QStringLiteral("suppressions=" OUTSIDE_LEAKS_FILE));
        // The X client library hands strings without their end to strndup, which strict checks take for
        // an overflow.
        environment_.insert(QStringLiteral("ASAN_OPTIONS"),
                            environment_.value(QStringLiteral("ASAN_OPTIONS")).remove(QStringLiteral("strict_string_checks=1")));
        panel_.setProcessEnvironment(environment_);
        panel_.setWorkingDirectory(QCoreApplication::applicationDirPath());
        panel_.setProcessChannelMode(QProcess::ForwardedChannels);
        panel_.start(programPath("startpanel"), {});
        ASSERT_TRUE(panel_.waitForStarted(5000));
    }

    void TearDown() override {
        if (panel_.state() != QProcess::NotRunning) {
            panel_.kill();
            panel_.waitForFinished(5000);
        }
        display_.terminate();
        display_.waitForFinished(5000);
    }

    QImage screenshot(const QString& name) {
        const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        QProcess grab;
        grab.setProcessEnvironment(environment_);
        grab.start(programPath("startpanel-screen-grab"), {path});
        if (!grab.waitForFinished(10000) || grab.exitCode() != 0) {
            return {};
        }
        return QImage(path);
    }

    // Retries until the window is there: on a loaded machine the panel maps it late.
    bool closeWindow(const QString& title) {
        return QTest::qWaitFor(
            [&] {
                QProcess close;
                close.setProcessEnvironment(environment_);
                close.start(programPath("startpanel-window-close"), {title});
                return close.waitForFinished(10000) && close.exitCode() == 0;
            },
            20000);
    }

    // Gives the panel time to take the message and to paint it.
    void settle() { QTest::qWait(1000); }

    StartPanelChannel channel_;
    QProcess display_;
    QProcess panel_;
    QProcessEnvironment environment_;
};

} // namespace

TEST_F(StartPanelProcessTest, ShowsMessagesAndEndsOnTheEndText) {
    ASSERT_TRUE(channel_.write({QString()}));
    settle();
    const QImage empty = screenshot(QStringLiteral("startpanel-empty.png"));
    ASSERT_FALSE(empty.isNull());
    EXPECT_LT(textPixels(empty), 20);

    ASSERT_TRUE(channel_.write({QStringLiteral("Loading ÄÖ")}));
    settle();
    const QImage loading = screenshot(QStringLiteral("startpanel-loading.png"));
    ASSERT_FALSE(loading.isNull());
    EXPECT_GT(textPixels(loading), 100);

    ASSERT_TRUE(channel_.write({QStringLiteral("End communicate")}));
    settle();
    EXPECT_EQ(panel_.state(), QProcess::Running);

    ASSERT_TRUE(channel_.write({QStringLiteral("end communicate")}));
    ASSERT_TRUE(panel_.waitForFinished(kEndPatienceMs));
    EXPECT_EQ(panel_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel_.exitCode(), 0);
}

TEST_F(StartPanelProcessTest, ClosingTheWindowWhileTheReaderWaitsEndsTheProgram) {
    // A message taken and shown: the panel's loop runs and its reader waits for the next one.
    ASSERT_TRUE(channel_.write({QStringLiteral("Loading")}));
    settle();
    ASSERT_TRUE(closeWindow(QStringLiteral("Form")));
    ASSERT_TRUE(panel_.waitForFinished(kEndPatienceMs));
    EXPECT_EQ(panel_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel_.exitCode(), 0);
}
