// The power window against a private dbus-daemon as the system bus: logind's PrepareForSleep, sent by the
// owner of "org.freedesktop.login1", suspends and resumes; the same signal from anyone else does nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

#include <atomic>
#include <chrono>

#include "LogindSignals.h"
#include "PrivateSystemBus.h"
#include "WaitWithEvents.h"
#include "main/SystemStatusHandlerWindow.h"

namespace {

using namespace std::chrono_literals;

using logindsignals::dbusSend;
using logindsignals::prepareForSleep;

// What the power window emitted, counted on whatever thread emitted it.
struct PowerSignals {
    // Atomic because the direct connections below count on the emitting thread while the test
    // reads on its own.
    std::atomic<int> suspends{0};
    std::atomic<int> resumes{0};
    // Stays true once a single signal was emitted on the GUI thread, whatever follows.
    std::atomic<bool> onGuiThread{false};

    // Has to run on the GUI thread, because the thread that constructs this is taken for it.
    // Direct connections make each lambda run where the signal is emitted; a queued one would run
    // on the window's thread and hide the emitting one.
    explicit PowerSignals(SystemStatusHandlerWindow& window) {
        QThread* gui = QThread::currentThread();
        QObject::connect(
            &window, &SystemStatusHandlerWindow::systemSuspend, &window,
            [this, gui] {
                onGuiThread = onGuiThread || QThread::currentThread() == gui;
                ++suspends;
            },
            Qt::DirectConnection);
        QObject::connect(
            &window, &SystemStatusHandlerWindow::systemResume, &window,
            [this, gui] {
                onGuiThread = onGuiThread || QThread::currentThread() == gui;
                ++resumes;
            },
            Qt::DirectConnection);
    }
};

TEST(PowerEvents, OnlyLogindsOwnSleepSignalsSuspendAndResume) {
    if (!PrivateSystemBus::daemonInstalled()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    // Started before the window is made, since start() sets the variable that names the system
    // bus.
    PrivateSystemBus bus;
    ASSERT_TRUE(bus.start());
    QDBusConnection logind = QDBusConnection::connectToBus(bus.address(), QStringLiteral("logind"));
    ASSERT_TRUE(logind.isConnected());
    // Owning this name is what sets the connection apart from dbus-send, which sends the same
    // signal without it.
    ASSERT_TRUE(logind.registerService(logindsignals::kService));

    auto window = std::make_unique<SystemStatusHandlerWindow>(0, 0);
    EXPECT_EQ(SystemStatusHandlerWindow::instance(), window.get());
    PowerSignals seen(*window);
    // The window subscribes on its own thread: logind repeats itself until it is heard.
    ASSERT_TRUE(testsupport::waitWithEvents(
        [&] {
            prepareForSleep(logind, true);
            testsupport::handleEventsFor(100ms);
            // More than one of the repeated signals may be heard, so the count is only known to be
            // above zero.
            return seen.suspends > 0;
        },
        20s));
    EXPECT_EQ(seen.resumes, 0);
    EXPECT_FALSE(seen.onGuiThread);

    // The count so far is the mark to compare with, as it need not be 1.
    const int suspends = seen.suspends;
    ASSERT_TRUE(dbusSend(bus.address(), true));
    ASSERT_TRUE(dbusSend(bus.address(), false));
    // Logind's own wake goes out after the stranger's two signals. Had the stranger's wake counted
    // too, resumes would reach 2.
    prepareForSleep(logind, false);
    ASSERT_TRUE(testsupport::waitWithEvents([&] { return seen.resumes > 0; }));
    // Leaves time for a late or wrongly accepted signal to arrive before the counts are compared.
    testsupport::handleEventsFor(300ms);
    EXPECT_EQ(seen.suspends, suspends);
    EXPECT_EQ(seen.resumes, 1);

    window.reset();
    EXPECT_EQ(SystemStatusHandlerWindow::instance(), nullptr);
    // Qt keeps a named connection until it is disconnected by that name.
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
}

TEST(PowerEvents, WithoutASystemBusNothingComesAndTheWindowStillEnds) {
    // Set before the window is made, so that its attempt to reach the system bus finds no socket.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket");
    auto window = std::make_unique<SystemStatusHandlerWindow>(0, 0);
    PowerSignals seen(*window);
    testsupport::handleEventsFor(300ms);
    // The window has to come down even though its subscription never had a bus.
    window.reset();

    EXPECT_EQ(seen.suspends + seen.resumes, 0);
    EXPECT_EQ(SystemStatusHandlerWindow::instance(), nullptr);
    // The environment belongs to the whole process, so later tests would inherit the dead address.
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

} // namespace
