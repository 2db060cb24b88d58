#pragma once

#include <QByteArray>

#include "LocalChannelHost.h"

class MainWindow;

namespace mainwindowtest {

// The local channel's host program with socat announced to it as another program of kind 2, whose received
// bytes the test reads.
class OtherProgramOnTheChannel {
public:
    // Starts the host and the peer; false when either did not come up or the process's client did not
    // connect.
    bool start();
    // What the other program has received so far.
    QByteArray received();
    // The host learns of the other program with its handshake; until then a command reaches no one.
    bool known(MainWindow& window);

private:
    LocalChannelHost host_;
    LocalChannelPeer* other_ = nullptr;
    QByteArray received_;
};

} // namespace mainwindowtest
