// A setup dialog drawn on a virtual X display by the helper program, looked at in a screenshot.
#include "ScopedDataFolder.h"
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString programPath(const char* name) {
    return QCoreApplication::applicationDirPath() + "/" + QLatin1String(name);
}

} // namespace

TEST(SetupDialogOnX, TheDialogIsFramedByOneBlackPixelColumnOnEachSide) {
    testsupport::ScopedDataFolder dataFolder;
    testsupport::VirtualDisplay display(QStringLiteral("1280x720x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const QProcessEnvironment environment = display.environment(QStringLiteral(OUTSIDE_LEAKS_FILE));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QCoreApplication::applicationDirPath());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath("setup-dialog-window"), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.canReadLine(); }, 30000));
    const QStringList numbers = QString::fromLatin1(program.readLine().trimmed()).split(' ');
    ASSERT_EQ(numbers.size(), 4);
    const QRect place(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
    QTest::qWait(1000);

    QTemporaryDir folder;
    const QString grab = folder.filePath("root.png");
    QProcess import;
    import.setProcessEnvironment(environment);
    import.start("import", {"-window", "root", grab});
    ASSERT_TRUE(import.waitForFinished(20000));
    EXPECT_EQ(import.exitCode(), 0);

    program.closeWriteChannel();
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QImage screen(grab);
    ASSERT_FALSE(screen.isNull());
    const QRgb black = qRgb(0, 0, 0);
    for (int y = place.top() + 30; y < place.bottom() - 10; y += 20) {
        EXPECT_EQ(screen.pixel(place.left(), y) & 0xffffff, black & 0xffffff) << y;
        EXPECT_EQ(screen.pixel(place.right(), y) & 0xffffff, black & 0xffffff) << y;
        EXPECT_NE(screen.pixel(place.left() + 1, y) & 0xffffff, black & 0xffffff) << y;
        EXPECT_NE(screen.pixel(place.right() - 1, y) & 0xffffff, black & 0xffffff) << y;
    }
}
