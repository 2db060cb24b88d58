// The panel as a program on a virtual X display of its own, fed by the writer.
#include "StartPanelChannel.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"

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
            if (!border && colour.red() + colour.green() + colour.blue() < 200 &&
                colour != QColor(Qt::black)) {
                ++count;
            }
        }
    }
    return count;
}

class StartPanelProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.isRunning()) << "Xvfb did not start";
        environment_ = channel_.environment();
        environment_.insert(display_.environment(QStringLiteral(OUTSIDE_LEAKS_FILE)));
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
    // The screen once the panel shows a text; the last screen taken when it did not within the patience.
    QImage waitForText(const QString& name) {
        QImage screen;
        testsupport::waitUntil([&] {
            screen = screenshot(name);
            return textPixels(screen) > 100;
        });
        return screen;
    }

    StartPanelChannel channel_;
    testsupport::VirtualDisplay display_{QStringLiteral("640x120x24")};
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
    const QImage loading = waitForText(QStringLiteral("startpanel-loading.png"));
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
    ASSERT_GT(textPixels(waitForText(QStringLiteral("startpanel-reading.png"))), 100);
    // Without a window manager a close request sent on a loaded machine is now and then not taken; it is
    // repeated, as an operator would click again.
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        closeWindow(QStringLiteral("Form"));
        ended = panel_.waitForFinished(kEndPatienceMs / 5);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(panel_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(panel_.exitCode(), 0);
}
