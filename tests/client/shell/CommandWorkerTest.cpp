// The command worker thread and its facade: order, threads and a GUI thread that stays free.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "WaitUntil.h"
#include "core/BaseCommand.h"
#include "interface/shell/UiCommandFacade.h"
#include "interface/shell/UiWorkThread.h"

namespace {

// Notes the threads its steps run on and where they fall in the shared record of completions.
class RecordingCommand : public BaseCommand {
public:
    // The number goes into the completed list when complete() runs, and work is how long execute()
    // sleeps, nothing by default. The list is held by reference, so it must outlive the command.
    RecordingCommand(int number, std::vector<int>& completed, std::chrono::milliseconds work = {})
        : number_(number), completed_(completed), work_(work) {}

    int execute() override {
        std::this_thread::sleep_for(work_);
        executeThread = QThread::currentThread();
        // Set last, so a thread that sees executed as true also finds executeThread already filled
        // in.
        executed = true;
        return 0;
    }
    int complete() override {
        completeThread = QThread::currentThread();
        completed_.push_back(number_);
        return 0;
    }

    // Atomic because execute() writes these on the worker while the test reads them on the GUI
    // thread. completeThread is plain, as complete() is expected on the GUI thread itself.
    std::atomic<QThread*> executeThread{nullptr};
    std::atomic<bool> executed{false};
    QThread* completeThread = nullptr;

private:
    int number_;
    std::vector<int>& completed_;
    std::chrono::milliseconds work_;
};

// Runs the GUI thread's pending events before each check of the condition. The tests never enter
// exec(), so without this no completion or timer tick would arrive here.
bool pump(const std::function<bool()>& condition) {
    return testsupport::waitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

TEST(CommandWorker, CommandsCompleteInOrderExecutingOnTheWorkerAndCompletingOnTheGuiThread) {
    UiCommandFacade facade(UiWorkThread::instance());
    std::vector<int> completed;
    // The first command sleeps 100 ms and the second not at all, so running them side by side
    // would record {2, 1} instead of {1, 2}.
    RecordingCommand first(1, completed, std::chrono::milliseconds(100));
    RecordingCommand second(2, completed);
    facade.sendCommand(&first);
    facade.sendCommand(&second);
    ASSERT_TRUE(pump([&] { return completed.size() == 2; }));

    EXPECT_EQ(completed, (std::vector<int>{1, 2}));
    QThread* gui = QCoreApplication::instance()->thread();
    for (const RecordingCommand* command : {&first, &second}) {
        EXPECT_NE(command->executeThread.load(), gui);
        EXPECT_EQ(command->executeThread.load(), UiWorkThread::instance());
        EXPECT_EQ(command->completeThread, gui);
    }
}

TEST(CommandWorker, ANullCommandSendsNothing) {
    UiCommandFacade facade(UiWorkThread::instance());
    QSignalSpy sent(&facade, &UiCommandFacade::signalSendCommand);
    facade.sendCommand(nullptr);
    EXPECT_EQ(sent.count(), 0);
}

TEST(CommandWorker, ALongExecuteLeavesTheGuiThreadFree) {
    UiCommandFacade facade(UiWorkThread::instance());
    std::vector<int> completed;
    RecordingCommand slow(1, completed, std::chrono::milliseconds(500));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    facade.sendCommand(&slow);
    // Waits for the end of execute() and not for the completion, so the count copied next covers
    // just the time the worker was busy. A 10 ms timer could tick about 50 times in 500 ms, and
    // asking for 5 leaves room for a slow machine.
    ASSERT_TRUE(pump([&] { return slow.executed.load(); }));
    const int ticksWhileExecuting = ticks;
    ASSERT_TRUE(pump([&] { return completed.size() == 1; }));
    // A blocked GUI thread would have fired at most once during the half second.
    EXPECT_GE(ticksWhileExecuting, 5);
}

TEST(CommandWorker, EachFacadeCompletesOnlyTheCommandsItSent) {
    UiCommandFacade one(UiWorkThread::instance());
    UiCommandFacade other(UiWorkThread::instance());
    std::vector<int> completed;
    RecordingCommand first(1, completed);
    RecordingCommand second(2, completed);
    one.sendCommand(&first);
    other.sendCommand(&second);
    ASSERT_TRUE(pump([&] { return completed.size() >= 2; }));
    // One more round lets a surplus completion land. If both facades completed both commands, the
    // list would hold four numbers instead of {1, 2}.
    QCoreApplication::processEvents();
    EXPECT_EQ(completed, (std::vector<int>{1, 2}));
}

TEST(CommandWorker, ThereIsOneWorkerPerProcess) {
    UiWorkThread* worker = UiWorkThread::instance();
    UiWorkThread* fromAnotherThread = nullptr;
    // join() finishes the write to the plain pointer before the test reads it.
    std::thread([&] { fromAnotherThread = UiWorkThread::instance(); }).join();
    EXPECT_EQ(fromAnotherThread, worker);
    EXPECT_TRUE(worker->isRunning());
}

} // namespace
