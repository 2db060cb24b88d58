// The keyboard and the start-up form as real windows on a virtual X display of their own, looked at with the
// X tools; and the holder with a shown keyboard ending clean under the sanitizers.
#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The helper program is expected in the same folder as the test program.
QString programPath(const char* name) {
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// Runs an X tool on the display; its standard output, or an empty text when it failed.
QString runTool(const QProcessEnvironment& environment, const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    // A tool that has not finished after 20 seconds counts as failed, and the QProcess destructor
    // then kills it.
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// Where a window lies on the root window and how large it is.
struct WindowPlace {
    QPoint position;
    QSize size;
};

// Reads the absolute upper-left corner and the size xwininfo reports; size 0 x 0 when it failed.
WindowPlace placeOf(const QProcessEnvironment& environment, const QString& window) {
    const QString info = runTool(environment, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    // Reads the signed number after a label, so "Width: 693" gives 693. The match is
    // case-sensitive and therefore passes over "Border width".
    auto number = [&](const char* label) {
        const QRegularExpressionMatch match =
            QRegularExpression(QLatin1String(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info);
        // A missing label gives 0. An empty tool output thus ends as size 0 x 0, which show()
        // takes as "not there yet".
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    return {QPoint(number("Absolute upper-left X"), number("Absolute upper-left Y")),
            QSize(number("Width"), number("Height"))};
}

// One of the holder's widgets shown by the helper program on a 1280 x 720 display.
class ShellWindowOnX : public ::testing::Test {
protected:
    void show(const char* widget) {
        ASSERT_TRUE(display_.isRunning()) << "Xvfb did not start";
        environment_ = display_.environment(QStringLiteral(OUTSIDE_LEAKS_FILE));
        program_.setProcessEnvironment(environment_);
        program_.setWorkingDirectory(QCoreApplication::applicationDirPath());
        program_.setReadChannel(QProcess::StandardOutput);
        // Standard output stays with the test for the window id, while error messages of the
        // helper go straight to the test's own error output.
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.start(programPath("shell-widget-window"), {QLatin1String(widget)});
        ASSERT_TRUE(program_.waitForStarted(5000));
        // The helper prints its window id as the first line, after showing the widget and
        // processing events.
        ASSERT_TRUE(QTest::qWaitFor([&] { return program_.canReadLine(); }, 30000));
        window_ = QString::fromLatin1(program_.readLine().trimmed());
        ASSERT_FALSE(window_.isEmpty());
        // Asks again until xwininfo reports a width above 0, so the test never measures a window
        // the display does not know yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return placeOf(environment_, window_).size.width() > 0; }, 60000));
        // Leaves the window half a second to settle and be drawn before it is grabbed or dragged.
        QTest::qWait(500);
    }

    void TearDown() override {
        // Nothing to end when the helper was never started, as after a failed display check.
        if (program_.state() == QProcess::NotRunning) {
            return;
        }
        // The helper runs until its standard input ends. Closing the channel lets it release the
        // holder's widgets and leave with status 0, instead of being killed.
        program_.closeWriteChannel();
        EXPECT_TRUE(program_.waitForFinished(20000));
        EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program_.exitCode(), 0);
    }

    // A left-button drag from the point by the offset, in root coordinates.
    void drag(QPoint from, QPoint by) {
        const auto number = [](int value) { return QString::number(value); };
        // One xdotool run carries out the whole chain, so the button stays down between the moves.
        // The way is split in two with pauses, so the window sees movement while the button is
        // held: from (5, 5) by (30, 20) the pointer passes (20, 15) and ends at (35, 25).
        const QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--sync"), number(from.x()),
                                    number(from.y()),            QStringLiteral("mousedown"), QStringLiteral("1"),
                                    QStringLiteral("sleep"),     QStringLiteral("0.3"),
                                    QStringLiteral("mousemove"), QStringLiteral("--sync"), number(from.x() + by.x() / 2),
                                    number(from.y() + by.y() / 2), QStringLiteral("sleep"), QStringLiteral("0.3"),
                                    QStringLiteral("mousemove"), QStringLiteral("--sync"), number(from.x() + by.x()),
                                    number(from.y() + by.y()),   QStringLiteral("sleep"),   QStringLiteral("0.3"),
                                    QStringLiteral("mouseup"),   QStringLiteral("1")};
        runTool(environment_, QStringLiteral("xdotool"), arguments);
        // The window may follow the pointer a little later, so its place is read only after this
        // wait.
        QTest::qWait(500);
    }

    // Declared before the process, and so destroyed after it: the helper never outlives its
    // display.
    testsupport::VirtualDisplay display_{QStringLiteral("1280x720x24")};
    QProcessEnvironment environment_;
    QProcess program_;
    QString window_;
};

} // namespace

TEST_F(ShellWindowOnX, KeyboardIsGrabbedWithItsSizeAndBorderAndDraggedOnlyByItsBorder) {
    show("keyboard");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString grab = folder.filePath(QStringLiteral("keyboard.png"));
    // import saves the picture of just this window, and identify then reports the size of the
    // saved file.
    runTool(environment_, QStringLiteral("import"), {QStringLiteral("-window"), window_, grab});
    EXPECT_EQ(runTool(environment_, QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w x %h"), grab}),
              QStringLiteral("693 x 187"));
    const QImage picture(grab);
    ASSERT_FALSE(picture.isNull());
    // The point (2, 90) lies in the 10-pixel frame at the left edge, about half way down the 187
    // pixels.
    EXPECT_EQ(picture.pixelColor(2, 90), QColor(124, 124, 124));

    const WindowPlace before = placeOf(environment_, window_);
    ASSERT_EQ(before.size, QSize(693, 187));
    // (5, 5) is inside the frame, so the window must follow by the full offset.
    drag(before.position + QPoint(5, 5), QPoint(30, 20));
    const WindowPlace dragged = placeOf(environment_, window_);
    EXPECT_EQ(dragged.position, before.position + QPoint(30, 20));

    // The key "q": left of it the grave-accent key and the 10-pixel frame.
    drag(dragged.position + QPoint(10 + 23 + 5 + 20, 10 + 38 + 5 + 19), QPoint(30, 20));
    // The second press was at 10 + 23 + 5 + 20 = 58 across and 10 + 38 + 5 + 19 = 72 down, in the
    // middle of a key. Dragging there must leave the window where the first drag put it.
    EXPECT_EQ(placeOf(environment_, window_).position, dragged.position);
}

TEST_F(ShellWindowOnX, StartUpFormIsCentredOnTheFirstScreen) {
    show("startpanel");
    const WindowPlace place = placeOf(environment_, window_);
    // Centred by integer halves of the edges on 1280 x 720: 1279 / 2 - 479 / 2 = 639 - 239 = 400
    // across, and 719 / 2 - 54 / 2 = 359 - 27 = 332 down.
    EXPECT_EQ(place.position, QPoint(400, 332));
    EXPECT_EQ(place.size, QSize(480, 55));
}

TEST(ShellWidgetWindow, HolderWithAShownKeyboardEndsCleanUnderTheSanitizers) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no X display, so this check runs without Xvfb.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QCoreApplication::applicationDirPath());
    program.start(programPath("shell-widget-window"), {QStringLiteral("keyboard")});
    ASSERT_TRUE(program.waitForStarted(5000));
    // The printed line proves that the keyboard is up, so closing the input afterwards tests an
    // end with a shown keyboard rather than an early one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.canReadLine(); }, 30000));
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(30000));
    // Standard error is not forwarded here, because the text is searched for a sanitizer report
    // and added to the failure messages.
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
}
