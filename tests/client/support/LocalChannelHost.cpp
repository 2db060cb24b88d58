/*
 * Runs the host and its socat peers around a socket in a private folder that TMPDIR points to.
 * start has to succeed before startPeer, because a peer connects to the socket file the host
 * makes. Commands may be lost until the host knows the peer, so waitUntilReached repeats them.
 */
#include "LocalChannelHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <chrono>

#include "WaitWithEvents.h"

namespace {

const QString kChannelName = QStringLiteral("QV7100_IPC");

// The host's server makes its socket file when it starts to listen.
bool hostListens(const QString& socketFile) {
    // Looks for the file for up to 30 seconds, handling events in between.
    for (QDeadlineTimer patience(30000); !patience.hasExpired();) {
        if (QFileInfo(socketFile).exists()) {
            return true;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return false;
}

} // namespace

LocalChannelHost::LocalChannelHost() {
    previous_ = qgetenv("TMPDIR");
    // qgetenv returns empty bytes for an unset variable and an empty one alike, so this decides
    // between restoring and unsetting.
    hadPrevious_ = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", folder_.path().toUtf8());
}

LocalChannelHost::~LocalChannelHost() {
    // The peers go before the host they are connected to.
    peers_.clear();
    host_.stop();
    if (hadPrevious_) {
        qputenv("TMPDIR", previous_);
    } else {
        qunsetenv("TMPDIR");
    }
}

bool LocalChannelHost::start(const std::vector<std::string>& options) {
    if (!folder_.isValid()) {
        return false;
    }
    std::vector<std::string> command{"./local-channel-host"};
    command.insert(command.end(), options.begin(), options.end());
    return host_.start(command) && hostListens(folder_.path() + "/" + kChannelName);
}

LocalChannelPeer* LocalChannelHost::startPeer(int kind) {
    auto peer = std::make_unique<LocalChannelPeer>();
    if (!peer->start(folder_.path() + "/" + kChannelName)) {
        return nullptr;
    }
    // A peer with process id 4711 and kind 3 announces itself as PID="4711" type="3".
    const QString handshake = QStringLiteral("<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n"
                                             "    <client PID=\"%1\" type=\"%2\"/>\n</CMD>\n");
    if (!peer->write(handshake.arg(peer->processId()).arg(kind).toUtf8())) {
        return nullptr;
    }
    // The vector holds pointers, so the returned peer stays put when more are added, until this
    // object is destroyed.
    peers_.push_back(std::move(peer));
    return peers_.back().get();
}

QByteArray LocalChannelHost::hostOutput() {
    // Each read yields only new output; collecting it lets every call return the whole text.
    hostOutput_ += QByteArray::fromStdString(host_.readAvailable());
    return hostOutput_;
}

bool LocalChannelHost::waitUntilReached(LocalChannelPeer& peer, const std::function<void()>& send,
                                        const QByteArray& probe, QByteArray& received) {
    return testsupport::waitWithEvents([&] {
        // This may send several times, so the peer can receive the probe more than once.
        send();
        testsupport::handleEventsFor(std::chrono::milliseconds(200));
        // Appending finds a probe split over two reads.
        received += peer.readAllStandardOutput();
        return received.contains(probe);
    });
}
