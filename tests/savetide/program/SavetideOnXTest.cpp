// Savetide run whole from the program folder on an X display of its own with a fresh data folder, the local
// channel's host and the client's stand-in (a socat peer of kind 1). No window manager runs: the windows are
// the root's children, found with xwininfo and driven with xdotool.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "LocalChannelHost.h"
#include "SavetideInstanceLock.h"
#include "SavetideOnXProgram.h"
#include "ScopedDataFolder.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "WindowProgramScreen.h"

namespace {

using namespace std::chrono_literals;

using savetideonx::kClientKind;
using savetideonx::kCloseToSavetide;
using savetideonx::kProgramPatienceMs;

constexpr auto kWindowPatience = 60s;
constexpr int kToolPatienceMs = 20000;
constexpr QSize kScreen{1280, 720};
constexpr QSize kWindowSize{800, 600};
// The title bar's buttons are 15 x 15 at its right end, the last one the window's Close.
constexpr QPoint kCloseFromTopRight{-10, 9};
const QByteArray kXmlHead = "<?xml version=\"1.0\"?>\n";
// What the client's openSavetide sends: show on screen 0.
const QByteArray kShowOnScreen0 = kXmlHead + "<CMD type=\"5\" id=\"3001\">0</CMD>\n";

struct XWindow {
    QString id;
    QRect geometry;
    bool viewable = false;
};

class SavetideOnXTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display_.isRunning());
        ASSERT_TRUE(host_.start());
        client_ = host_.startPeer(kClientKind);
        ASSERT_NE(client_, nullptr);
        // Taken after the host and the data folder set theirs: the program finds both through it.
        environment_ = savetideonx::programEnvironment(display_);
    }

    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
    }

    void start(const QStringList& arguments) {
        program_.setProcessEnvironment(environment_);
        program_.setWorkingDirectory(QCoreApplication::applicationDirPath());
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.start(QStringLiteral("./Savetide"), arguments);
        ASSERT_TRUE(program_.waitForStarted(kProgramPatienceMs));
    }

    std::optional<QByteArray> tool(const QString& name, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(name, arguments);
        if (!process.waitForFinished(kToolPatienceMs) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            return std::nullopt;
        }
        return process.readAllStandardOutput();
    }

    std::optional<XWindow> describe(const QString& id) const {
        const std::optional<QByteArray> output =
            tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        if (!output) {
            return std::nullopt;
        }
        const QString text = QString::fromUtf8(*output);
        const auto number = [&](const char* label) {
            return QRegularExpression(QStringLiteral("^\\s*%1:\\s*(-?\\d+)").arg(QLatin1String(label)),
                                      QRegularExpression::MultilineOption)
                .match(text)
                .captured(1)
                .toInt();
        };
        return XWindow{id,
                       QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                             number("Width"), number("Height")),
                       text.contains(QStringLiteral("Map State: IsViewable"))};
    }

    // The program's mapped top-level window of the main window's size, if there is one now.
    std::optional<XWindow> mainWindow() const {
        const std::optional<QByteArray> children =
            tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        if (!children) {
            return std::nullopt;
        }
        static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-fA-F]+) "),
                                              QRegularExpression::MultilineOption);
        for (auto ids = child.globalMatch(QString::fromUtf8(*children)); ids.hasNext();) {
            const std::optional<XWindow> window = describe(ids.next().captured(1));
            if (window && window->viewable && window->geometry.size() == kWindowSize) {
                return window;
            }
        }
        return std::nullopt;
    }

    std::optional<XWindow> waitForMainWindow(const std::function<void()>& poke = {}) const {
        std::optional<XWindow> found;
        testsupport::waitUntil(
            [&] {
                if (poke) {
                    poke();
                }
                found = mainWindow();
                return found.has_value();
            },
            kWindowPatience, 200ms);
        return found;
    }

    bool waitUntilUnmapped(const XWindow& window, std::chrono::milliseconds patience) const {
        return testsupport::waitUntil(
            [&] {
                const std::optional<XWindow> now = describe(window.id);
                return !now || !now->viewable;
            },
            patience, 100ms);
    }

    QByteArray property(const XWindow& window, const QString& name) const {
        return tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window.id, name}).value_or(QByteArray());
    }

    bool clickClose(const XWindow& window) const {
        const QPoint close = window.geometry.topRight() + QPoint(1, 0) + kCloseFromTopRight;
        return tool(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QString::number(close.x()), QString::number(close.y()),
                     QStringLiteral("click"), QStringLiteral("1")})
            .has_value();
    }

    void send(const QByteArray& command) {
        client_->write(command);
    }

    bool holdsTheLock() const {
        return testsupport::waitUntil([&] {
            QFile lock(SavetideInstanceLock::lockFilePath());
            return lock.open(QIODevice::ReadOnly) &&
                   lock.readLine().trimmed().toLongLong() == program_.processId();
        });
    }

    std::optional<int> exitCode(int patienceMs = kProgramPatienceMs) {
        const bool ended = program_.state() == QProcess::NotRunning || program_.waitForFinished(patienceMs);
        if (!ended || program_.exitStatus() != QProcess::NormalExit) {
            return std::nullopt;
        }
        return program_.exitCode();
    }

    testsupport::VirtualDisplay display_{QStringLiteral("1280x720x24")};
    testsupport::ScopedDataFolder dataFolder_;
    LocalChannelHost host_;
    QProcessEnvironment environment_;
    LocalChannelPeer* client_ = nullptr;
    QProcess program_;
};

// The visible start: the frameless 800 x 600 window in the middle of the screen, kept as a picture for the
// eye (the title "Savetide" and the four tabs), and Close ends the program with 0.
TEST_F(SavetideOnXTest, VisibleStartShowsTheFramelessWindowAndCloseEndsIt) {
    start({});
    const std::optional<XWindow> window = waitForMainWindow();
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->geometry, QRect(QPoint((kScreen.width() - kWindowSize.width()) / 2,
                                             (kScreen.height() - kWindowSize.height()) / 2),
                                      kWindowSize))
        << window->geometry.x() << ", " << window->geometry.y();
    // Motif hints (flags, functions, decorations, ...) with the decorations flag set and no decorations: what
    // a frameless Qt window asks for.
    const QByteArray hints = property(*window, QStringLiteral("_MOTIF_WM_HINTS"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("= 0x2, 0x[0-9a-f]+, 0x0,"))
                    .match(QString::fromLatin1(hints))
                    .hasMatch())
        << hints.constData();

    // The first paint may come after the mapping.
    std::this_thread::sleep_for(1s);
    const QImage screen = testsupport::grabScreen(environment_);
    ASSERT_FALSE(screen.isNull());
    QDir().mkpath(QStringLiteral(SCREENS_FOLDER));
    EXPECT_TRUE(
        screen.copy(window->geometry).save(QStringLiteral(SCREENS_FOLDER "/SavetideVisibleStart.png")));

    EXPECT_TRUE(testsupport::waitUntil([&] { return clickClose(*window) && program_.waitForFinished(2000); },
                                       kWindowPatience));
    EXPECT_EQ(exitCode(), std::optional<int>(0));
}

// The hidden start shows nothing until the client asks for screen 0; its Close then only hides the window and
// the channel's close ends the program with 0.
TEST_F(SavetideOnXTest, HiddenStartShowsOnTheClientsRequestAndCloseOnlyHides) {
    start({QStringLiteral("-attachment")});
    ASSERT_TRUE(holdsTheLock());
    EXPECT_FALSE(mainWindow().has_value());

    // The host relays only to a program whose handshake it has seen: asked again until the window comes.
    const std::optional<XWindow> window = waitForMainWindow([&] { send(kShowOnScreen0); });
    ASSERT_TRUE(window.has_value());
    // Centred on screen 0.
    EXPECT_EQ(window->geometry, QRect(QPoint((kScreen.width() - kWindowSize.width()) / 2,
                                             (kScreen.height() - kWindowSize.height()) / 2),
                                      kWindowSize))
        << window->geometry.x() << ", " << window->geometry.y();

    // A click right after the mapping may come before the window takes input: clicked again until it hides.
    EXPECT_TRUE(testsupport::waitUntil([&] { return clickClose(*window) && waitUntilUnmapped(*window, 2s); },
                                       kWindowPatience));
    EXPECT_FALSE(program_.waitForFinished(1000));
    EXPECT_EQ(program_.state(), QProcess::Running);

    send(kCloseToSavetide);
    EXPECT_EQ(exitCode(), std::optional<int>(0));
}

} // namespace
