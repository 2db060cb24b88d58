// The manager's news to a control that may go meanwhile: passed while the gate is open, dropped after it
// closes, and a call under way when it closes is waited for.
#include "ManagerFixture.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/ManagerNewsGate.h"

namespace managertest {
namespace {

using namespace std::chrono_literals;

class ManagerNewsGateTest : public ManagerFixture {
protected:
    void SetUp() override { ASSERT_NE(start(), nullptr); }

    QObject context;
    ManagerNewsGate gate;
    const QUuid recorder = QUuid::createUuid();
};

TEST_F(ManagerNewsGateTest, BothNewsPassWhileOpenAndNoneAfterTheClose) {
    QList<QUuid> connected;
    QList<QUuid> disconnecting;
    gate.attach(
        manager, &context, [&](QUuid id) { connected << id; }, [&](QUuid id) { disconnecting << id; });
    emit manager->deviceConnected(recorder);
    emit manager->deviceDisconnecting(recorder);
    gate.close();
    emit manager->deviceConnected(recorder);
    emit manager->deviceDisconnecting(recorder);

    EXPECT_EQ(connected, QList<QUuid>{recorder});
    EXPECT_EQ(disconnecting, QList<QUuid>{recorder});
}

TEST_F(ManagerNewsGateTest, TheCloseWaitsForACallUnderWay) {
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    gate.attach(
        manager, &context,
        [&](QUuid) {
            entered = true;
            std::this_thread::sleep_for(300ms);
            finished = true;
        },
        [](QUuid) {});
    std::thread news([&] { emit manager->deviceConnected(recorder); });
    while (!entered) {
        std::this_thread::yield();
    }
    gate.close();
    EXPECT_TRUE(finished);
    news.join();
}

} // namespace
} // namespace managertest
