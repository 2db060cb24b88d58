#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The local channel's host program in a temporary folder of its own, which is $TMPDIR while this lives (the
// previous value comes back afterwards), and socat peers announced to it as other programs.
class LocalChannelHost {
public:
    LocalChannelHost();
    ~LocalChannelHost();
    LocalChannelHost(const LocalChannelHost&) = delete;
    LocalChannelHost& operator=(const LocalChannelHost&) = delete;

    // Starts the host from the working folder; true once it accepts connections.
    bool start();
    // A socat peer that sent the handshake of a program of this kind; what it receives is its standard
    // output. Null when socat did not start.
    QProcess* startPeer(int kind);
    // What the host has printed so far: a line "<id> <text>" for every command meant for it.
    QByteArray hostOutput();

private:
    QTemporaryDir folder_;
    QByteArray previous_;
    bool hadPrevious_ = false;
    QProcess host_;
    QByteArray hostOutput_;
    std::vector<std::unique_ptr<QProcess>> peers_;
};
