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
    hadPrevious_ = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", folder_.path().toUtf8());
}

LocalChannelHost::~LocalChannelHost() {
    for (const std::unique_ptr<QProcess>& peer : peers_) {
        peer->kill();
        peer->waitForFinished();
    }
    host_.stop();
    if (hadPrevious_) {
        qputenv("TMPDIR", previous_);
    } else {
        qunsetenv("TMPDIR");
    }
}

bool LocalChannelHost::start() {
    if (!folder_.isValid()) {
        return false;
    }
    return host_.start({"./local-channel-host"}) && hostListens(folder_.path() + "/" + kChannelName);
}

QProcess* LocalChannelHost::startPeer(int kind) {
    auto peer = std::make_unique<QProcess>();
    peer->start(QStringLiteral("socat"),
                {QStringLiteral("-"), QStringLiteral("UNIX-CONNECT:") + folder_.path() + "/" + kChannelName});
    if (!peer->waitForStarted()) {
        return nullptr;
    }
    peer->write(QStringLiteral("<?xml version=\"1.0\"?>\n<CMD type=\"0\" id=\"1\">\n    <client PID=\"%1\" type=\"%2\"/>\n"
                               "</CMD>\n")
                    .arg(peer->processId())
                    .arg(kind)
                    .toUtf8());
    peers_.push_back(std::move(peer));
    return peers_.back().get();
}

QByteArray LocalChannelHost::hostOutput() {
    hostOutput_ += QByteArray::fromStdString(host_.readAvailable());
    return hostOutput_;
}

bool LocalChannelHost::waitUntilReached(QProcess& peer, const std::function<void()>& send,
                                        const QByteArray& probe, QByteArray& received) {
    return testsupport::waitWithEvents([&] {
        send();
        testsupport::handleEventsFor(std::chrono::milliseconds(200));
        received += peer.readAllStandardOutput();
        return received.contains(probe);
    });
}
