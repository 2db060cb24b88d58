// IfCommandFacade::executeCommand: the command runs once in every mode, and the wait cursor is shown only
// while it runs on the GUI thread of a program whose main window exists.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>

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

TEST_F(CommandFacade, NullCommandIsIgnored) {
    registerMainWindow();

    facade.executeCommand(nullptr, 0);

    EXPECT_EQ(overrideCursorShape(), kNoCursor);
}

} // namespace
