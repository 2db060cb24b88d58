#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BackgroundProgram.h"
#include "LocalChannelPeer.h"

// The local channel's host program in a temporary folder of its own, which is $TMPDIR while this lives (the
// previous value comes back afterwards), and socat peers announced to it as other programs. Neither the host
// nor a peer is a QProcess, so that the thread starting them stays visible to ThreadSanitizer (see
// BackgroundProgram).
class LocalChannelHost {
public:
    LocalChannelHost();
    ~LocalChannelHost();
    LocalChannelHost(const LocalChannelHost&) = delete;
    LocalChannelHost& operator=(const LocalChannelHost&) = delete;

    // Starts the host from the working folder with these options; true once it accepts connections.
    bool start(const std::vector<std::string>& options = {});
    // A socat peer that sent the handshake of a program of this kind. Null when socat did not start.
    LocalChannelPeer* startPeer(int kind);
    // What the host has printed so far: a line "<id> <text>" for every command meant for it.
    QByteArray hostOutput();
    // Sends with `send` until the peer has received `probe`: the host learns of a peer with its handshake,
    // and until then a command reaches no one. What the peer received meanwhile is added to `received`.
    static bool waitUntilReached(LocalChannelPeer& peer, const std::function<void()>& send,
                                 const QByteArray& probe, QByteArray& received);

private:
    QTemporaryDir folder_;
    QByteArray previous_;
    bool hadPrevious_ = false;
    testsupport::BackgroundProgram host_;
    QByteArray hostOutput_;
    std::vector<std::unique_ptr<LocalChannelPeer>> peers_;
};
