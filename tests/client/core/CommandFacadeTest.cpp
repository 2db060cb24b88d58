// IfCommandFacade::executeCommand: the command runs once in every mode, and the wait cursor is shown only
// while it runs on the GUI thread of a program whose main window exists. executeAside: such a command runs on
// a worker while the GUI thread goes on with its timers.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "core/BaseCommand.h"
#include "core/IfCommandFacade.h"
#include "interface/shell/UiGlobalHolder.h"

namespace {

// The override cursor's shape while no cursor is overridden.
constexpr int kNoCursor = -1;

int overrideCursorShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor == nullptr ? kNoCursor : cursor->shape();
}

// Notes the override cursor while it runs; may fail instead of answering.
class CursorProbe : public BaseCommand {
public:
    explicit CursorProbe(bool fails = false) : fails_(fails) {}

    int execute() override {
        ++runs;
        shapeInside = overrideCursorShape();
        if (fails_) {
            throw std::runtime_error("request failed");
        }
        return 1;
    }

    int runs = 0;
    std::optional<int> shapeInside;

private:
    const bool fails_;
};

// Runs until the GUI thread has run a timer, which it could not while the GUI thread ran the command; gives
// up after a while, so that a blocked GUI thread fails the test instead of hanging it.
class WaitsForGuiTimer : public BaseCommand {
public:
    explicit WaitsForGuiTimer(bool fails = false) : fails_(fails) {}

    int execute() override {
        thread = QThread::currentThread();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!guiTimerRan.load() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fails_) {
            throw std::runtime_error("request failed");
        }
        return 1;
    }

    std::atomic<bool> guiTimerRan{false};
    QThread* thread = nullptr;

private:
    const bool fails_;
};

class CommandFacade : public ::testing::Test {
protected:
    void registerMainWindow() { UiGlobalHolder::getInstance()->setMainWindow(&mainWindow); }
    void TearDown() override { UiGlobalHolder::getInstance()->setMainWindow(nullptr); }

    IfCommandFacade facade;
    QMainWindow mainWindow;
};

class WaitCursorModes : public CommandFacade, public ::testing::WithParamInterface<int> {};

TEST_P(WaitCursorModes, ShowTheWaitCursorOnlyWhileTheCommandRuns) {
    registerMainWindow();
    CursorProbe command;

    facade.executeCommand(&command, GetParam());

    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(command.shapeInside, Qt::WaitCursor);
    EXPECT_EQ(overrideCursorShape(), kNoCursor);
}

INSTANTIATE_TEST_SUITE_P(Modes, WaitCursorModes, ::testing::Values(0, 2));

TEST_F(CommandFacade, ModeOneNeverTouchesTheCursor) {
    registerMainWindow();
    CursorProbe command;

    facade.executeCommand(&command, 1);

    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(command.shapeInside, kNoCursor);
}

TEST_F(CommandFacade, AnotherThreadNeverTouchesTheCursor) {
    registerMainWindow();
    CursorProbe command;

    std::thread([&] { facade.executeCommand(&command, 0); }).join();

    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(command.shapeInside, kNoCursor);
    EXPECT_EQ(overrideCursorShape(), kNoCursor);
}

TEST_F(CommandFacade, BeforeAnyMainWindowTheCommandRunsWithoutCursor) {
    CursorProbe command;

    facade.executeCommand(&command, 0);

    EXPECT_EQ(command.runs, 1);
    EXPECT_EQ(command.shapeInside, kNoCursor);
}

TEST_F(CommandFacade, AFailingCommandLeavesNoWaitCursor) {
    registerMainWindow();
    CursorProbe command(true);

    EXPECT_THROW(facade.executeCommand(&command, 0), std::runtime_error);

    EXPECT_EQ(command.shapeInside, Qt::WaitCursor);
    EXPECT_EQ(overrideCursorShape(), kNoCursor);
}

TEST_F(CommandFacade, AsideTheGuiThreadRunsItsTimersUnderTheWaitCursorWhileAWorkerRunsTheCommand) {
    registerMainWindow();
    WaitsForGuiTimer command;
    std::optional<int> shapeMeanwhile;
    QTimer::singleShot(50, [&] {
        shapeMeanwhile = overrideCursorShape();
        command.guiTimerRan = true;
    });

    facade.executeAside(&command, 0);

    EXPECT_TRUE(command.guiTimerRan);
    EXPECT_NE(command.thread, QThread::currentThread());
    EXPECT_EQ(shapeMeanwhile, Qt::WaitCursor);
    EXPECT_EQ(overrideCursorShape(), kNoCursor);
}

TEST_F(CommandFacade, AFailureAsideReachesTheCallerWithoutWaitCursor) {
    registerMainWindow();
    WaitsForGuiTimer command(true);
    QTimer::singleShot(0, [&] { command.guiTimerRan = true; });

    EXPECT_THROW(facade.executeAside(&command, 0), std::runtime_error);

    EXPECT_EQ(overrideCursorShape(), kNoCursor);
}

// Without a main window, or on another thread, there is no window to keep painting.
TEST_F(CommandFacade, AsideOtherwiseRunsOnTheCallersThread) {
    WaitsForGuiTimer first;
    first.guiTimerRan = true;
    facade.executeAside(&first, 0);
    EXPECT_EQ(first.thread, QThread::currentThread());

    registerMainWindow();
    WaitsForGuiTimer second;
    second.guiTimerRan = true;
    QThread* caller = nullptr;
    std::thread([&] {
        caller = QThread::currentThread();
        facade.executeAside(&second, 0);
    }).join();
    EXPECT_EQ(second.thread, caller);
}

TEST_F(CommandFacade, NullCommandIsIgnored) {
    registerMainWindow();

    facade.executeCommand(nullptr, 0);

    EXPECT_EQ(overrideCursorShape(), kNoCursor);
}

} // namespace
