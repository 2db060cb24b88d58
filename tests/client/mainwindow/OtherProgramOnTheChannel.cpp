/*
 * Puts a second program on the local channel and collects what it prints. start has to succeed
 * first, because received and known both read from the peer it creates.
 */
#include "OtherProgramOnTheChannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

#include "WaitWithEvents.h"
#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "main/UiMainWindow.h"

namespace mainwindowtest {

bool OtherProgramOnTheChannel::start() {
    if (!host_.start() ||
        !testsupport::waitWithEvents([] { return IfGlobalObjects::getInstance()->getIpcClient()->isConnected(); })) {
        return false;
    }
    other_ = host_.startPeer(2);
    return other_ != nullptr;
}

QByteArray OtherProgramOnTheChannel::received() {
    // Each read hands over only the new bytes, so they are added to the earlier ones.
    received_ += other_->readAllStandardOutput();
    return received_;
}

bool OtherProgramOnTheChannel::known(MainWindow& window) {
    return testsupport::waitWithEvents([&] {
        // Sent again about every 200 ms, since a command sent before the handshake is lost.
        window.sendCmdToIPC(2, 1004);
        for (QDeadlineTimer pause(200); !pause.hasExpired();) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return received().contains("<CMD type=\"2\" id=\"1004\"></CMD>");
    });
}

} // namespace mainwindowtest
