#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A socat peer on the local channel's socket: what is written to it goes into the channel, and what the
// channel sends it is read back. Started with posix_spawn, not as a QProcess, so that ThreadSanitizer keeps
// following the thread that starts it (see BackgroundProgram).
class LocalChannelPeer {
public:
    LocalChannelPeer() = default;
    ~LocalChannelPeer();
    LocalChannelPeer(const LocalChannelPeer&) = delete;
    LocalChannelPeer& operator=(const LocalChannelPeer&) = delete;

    // Connects socat to the socket file; false when it did not start.
    bool start(const QString& socketFile);
    pid_t processId() const { return pid_; }
    // Hands all of `data` to socat; false when it has gone.
    bool write(const QByteArray& data);
    // What the peer received since the last call, without waiting.
    QByteArray readAllStandardOutput();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};
