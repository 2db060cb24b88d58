#pragma once

#include <QByteArray>
#include <QString>

#include "BackgroundProgram.h"

// A socat peer on the local channel's socket: what is written to it goes into the channel, and what the
// channel sends it is read back. Started with posix_spawn, not as a QProcess, so that ThreadSanitizer keeps
// following the thread that starts it (see BackgroundProgram).
class LocalChannelPeer {
public:
    // Connects socat to the socket file; false when it did not start.
    bool start(const QString& socketFile);
    pid_t processId() const { return socat_.processId(); }
    // Hands all of `data` to socat; false when it has gone.
    bool write(const QByteArray& data) {
        return socat_.write(data.constData(), static_cast<size_t>(data.size()));
    }
    // What the peer received since the last call, without waiting.
    QByteArray readAllStandardOutput() { return QByteArray::fromStdString(socat_.readAvailable()); }

private:
    testsupport::BackgroundProgram socat_;
};
