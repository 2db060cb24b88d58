/*
 * Accepts local connections and keeps each in one of two maps: pending_ until its handshake is
 * read, then clients_ under a unique name. admit wires up a new socket, receiveHandshake checks
 * its first package, and registerClient moves socket and framer into the registry; from then on
 * receiveFrom emits dataReceived for each package. Handlers of these signals may drop clients, so
 * records are held by shared pointer and looked up by name. A connection is taken out of its map
 * before its socket is closed, which makes repeated drops harmless.
 */
#include "core/SocketIPCServer.h"

#include "core/IPCPackageWrapper.h"
#include "core/IpcChannelName.h"

#include <QDebug>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kProbeWaitMs = 500;

// Blocks for up to kProbeWaitMs. The probe closes with this scope, so a running host sees a short
// connection without a handshake.
bool hostAnswers(const QString& name) {
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(kProbeWaitMs);
}

}  // namespace

SocketIPCServer::SocketIPCServer(int clientLimit, int handshakeWaitMs, QObject* parent, int idleBoundMs)
    : BaseIPCServer(parent), clientLimit_(clientLimit), handshakeWaitMs_(handshakeWaitMs),
      idleBoundMs_(idleBoundMs) {
    clock_.start();
    // The option takes effect when listening starts, so it is set here, before listen.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SocketIPCServer::acceptConnection);
}

SocketIPCServer::~SocketIPCServer() {
    // The sockets are children of server_, which is destroyed after both maps; a disconnected
    // signal sent then would reach slots that use maps already gone.
    for (const auto& record : std::as_const(clients_))
        record->socket->disconnect(this);
    for (auto it = pending_.keyBegin(); it != pending_.keyEnd(); ++it)
        (*it)->disconnect(this);
}

bool SocketIPCServer::listen() {
    const QString name = QString::fromLatin1(kIpcServerName);
    // Asked before removeServer, which would otherwise take the name away from a host that is
    // still running.
    if (hostAnswers(name)) {
        qDebug() << "SocketIPCServer::listen(): another host answers on" << name;
        return false;
    }
    QLocalServer::removeServer(name);
    return server_.listen(name);
}

// The registry owns the record: the pointer holds only while the client stays registered.
const IpcClientRecord* SocketIPCServer::clientRecord(const QString& name) const {
    const auto it = clients_.constFind(name);
    return it == clients_.cend() ? nullptr : it->get();
}

qint64 SocketIPCServer::writeToClient(const QString& name, const QByteArray& bytes) {
    const std::shared_ptr<IpcClientRecord> record = clients_.value(name);
    if (!record)
        return -1;
    // The new bytes count too: with 1,048,000 bytes unsent, 500 more are accepted, while 600 more
    // make 1,048,600, over the limit of 1,048,576, and the client is dropped.
    if (record->socket->bytesToWrite() + bytes.size() > kWriteBacklogLimit) {
        dropClient(name, "does not read what it is sent");
        return -1;
    }
    const qint64 written = record->socket->write(bytes);
    record->socket->flush();
    return written;
}

qint64 SocketIPCServer::bufferedBytes() const {
    qint64 total = 0;
    for (const auto& record : clients_)
        total +=
            record->socket->bytesToWrite() + record->socket->bytesAvailable() + record->framer.bufferedBytes();
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        total += it.key()->bytesToWrite() + it.key()->bytesAvailable() + it->framer->bufferedBytes();
    return total;
}

// A full registry is no reason to close a new connection yet: its place is decided once it has shaken hands.
void SocketIPCServer::acceptConnection() {
    while (server_.hasPendingConnections()) {
        admit(server_.nextPendingConnection());
    }
}

void SocketIPCServer::admit(QLocalSocket* socket) {
    // The count is brought below the limit before the insert, so with a limit of 64 the 65th
    // waiting connection replaces the oldest.
    if (pending_.size() >= clientLimit_)
        closeLongestPending();
    // A peer that writes faster than the host reads waits in its own socket, not in the host's memory.
    socket->setReadBufferSize(IpcPackageFramer::kMaxPackageSize);
    pending_.insert(socket, {std::make_shared<IpcPackageFramer>(), ++arrivals_});
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receiveHandshake(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { dropPendingClient(socket); });
    // The socket may be deleted before the timer fires, and a registered one must not be closed by
    // it; hence both the guarded pointer and the look into pending_.
    QPointer<QLocalSocket> guarded(socket);
    QTimer::singleShot(handshakeWaitMs_, this, [this, guarded] {
        if (guarded && pending_.contains(guarded.data())) {
            qDebug() << "SocketIPCServer::acceptConnection() wait result" << ":" << 0;
            dropPendingClient(guarded.data());
        }
    });
    // Bytes that came before readyRead was connected may bring no further signal, so they are read
    // here.
    if (socket->bytesAvailable() > 0)
        receiveHandshake(socket);
}

// Silent connections must not keep a program that shakes hands at once from getting in.
void SocketIPCServer::closeLongestPending() {
    // Needs at least one pending connection. The map is sorted by socket address, so the age comes
    // from the arrival number.
    auto longest = pending_.cbegin();
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it) {
        if (it->arrival < longest->arrival)
            longest = it;
    }
    qWarning() << "SocketIPCServer: too many connections without a handshake; the oldest is closed";
    dropPendingClient(longest.key());
}

void SocketIPCServer::receiveHandshake(QLocalSocket* socket) {
    // Null when the socket is no longer pending. The shared copy also keeps the framer alive for
    // registerClient, which removes the pending entry before it copies the framer.
    const std::shared_ptr<IpcPackageFramer> framer = pending_.value(socket).framer;
    if (!framer)
        return;
    framer->append(socket->readAll());
    const QByteArray package = framer->takePackage();
    if (framer->refusedOverlong()) {
        qWarning("SocketIPCServer: a package over the size limit before the handshake; connection closed");
        dropPendingClient(socket);
        return;
    }
    // The package is still incomplete; the next readyRead continues with the bytes kept in the
    // framer.
    if (package.isEmpty())
        return;
    QString text;
    int commandId = 0;
    IPCPackageWrapper::unwrapPackage(text, commandId, package.constData(), package.size());
    if (commandId != IPCPackageWrapper::kHandshakeId) {
        qDebug() << "SocketIPCServer::acceptConnection() recv option" << ":" << commandId;
        dropPendingClient(socket);
        return;
    }
    // makeRoom runs only when the registry is full, because a success has already dropped a
    // client.
    if (clients_.size() >= clientLimit_ && !makeRoom()) {
        qWarning("SocketIPCServer: every place is taken by a client that talks; the new one is closed");
        dropPendingClient(socket);
        return;
    }
    // Packages sent right behind the handshake wait in the framer.
    const QString name = registerClient(socket, package, *framer);
    // Read at once, since bytes already in the framer bring no readyRead. If a newClientConnected
    // handler dropped the client, receiveFrom finds no record and returns.
    receiveFrom(name);
}

bool SocketIPCServer::makeRoom() {
    QString idlest;
    qint64 idlestHeardMs = 0;
    for (auto it = clients_.cbegin(); it != clients_.cend(); ++it) {
        if (idlest.isEmpty() || (*it)->lastHeardMs < idlestHeardMs) {
            idlest = it.key();
            idlestHeardMs = (*it)->lastHeardMs;
        }
    }
    // With a bound of 30000 ms and the clock at 100000, a client last heard at 65000 has been idle
    // 35000 ms and goes; one heard at 70000 is exactly at the bound and stays.
    if (idlest.isEmpty() || clock_.elapsed() - idlestHeardMs <= idleBoundMs_) {
        return false;
    }
    dropClient(idlest, "has been idle longest while a new program needs its place");
    return true;
}

QString SocketIPCServer::registerClient(QLocalSocket* socket, const QByteArray& handshake,
                                       const IpcPackageFramer& framer) {
    pending_.remove(socket);
    // Removes the handshake connections made in admit, so that later bytes reach only receive and
    // a disconnect only disconnectSocket.
    socket->disconnect(this);
    auto record = std::make_shared<IpcClientRecord>();
    record->clientKind =
        static_cast<qint16>(IPCPackageWrapper::readHandshake(record->pid, handshake.constData(), handshake.size()));
    record->socket = socket;
    record->framer = framer;
    // The handshake counts as the first sign of life; a zero here would make a new client look
    // like the idlest one.
    record->lastHeardMs = clock_.elapsed();
    const QString name = uniqueClientName(record->pid);
    // Inserted before the signal, so that a handler can already look up the name or write to it.
    clients_.insert(name, record);
    connect(socket, &QLocalSocket::readyRead, this, &SocketIPCServer::receive);
    connect(socket, &QLocalSocket::disconnected, this, &SocketIPCServer::disconnectSocket);
    emit newClientConnected(name);
    startReceiving();
    return name;
}

void SocketIPCServer::dropPendingClient(QLocalSocket* socket) {
    // The timeout, a disconnect and a bad handshake can each lead here; only the first finds the
    // entry.
    if (pending_.remove(socket) == 0)
        return;
    socket->disconnect(this);
    socket->close();
    // Deleted later because this can run inside one of the socket's own signals.
    socket->deleteLater();
}

// Clients of one process share a PID; a suffix keeps their names, the registry's keys, apart.
QString SocketIPCServer::uniqueClientName(const QString& pid) const {
    // For PID 4711 the names are QV7100_IPC_4711, then QV7100_IPC_4711_2 and QV7100_IPC_4711_3; a
    // name whose client has left is given out again.
    const QString base = server_.serverName() + QLatin1Char('_') + pid;
    QString name = base;
    for (int suffix = 2; clients_.contains(name); ++suffix)
        name = base + QLatin1Char('_') + QString::number(suffix);
    return name;
}

QString SocketIPCServer::nameOfSocket(const QLocalSocket* socket) const {
    for (auto it = clients_.cbegin(); it != clients_.cend(); ++it) {
        if ((*it)->socket == socket)
            return it.key();
    }
    // An empty name stands for a socket that is not registered; receiveFrom finds no record under
    // it.
    return {};
}

void SocketIPCServer::receive() {
    qDebug() << "SocketIPCServer::receive(void): in";
    const auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (socket)
        receiveFrom(nameOfSocket(socket));
}

void SocketIPCServer::receiveFrom(const QString& name) {
    // The copy keeps the record and its framer alive when a dataReceived handler drops this client
    // during the loop.
    std::shared_ptr<IpcClientRecord> record = clients_.value(name);
    if (!receiving_ || !record)
        return;
    record->framer.append(record->socket->readAll());
    for (;;) {
        QByteArray package = record->framer.takePackage();
        if (record->framer.refusedOverlong()) {
            dropClient(name, "sent a package over the size limit");
            return;
        }
        if (package.isEmpty())
            return;
        qDebug() << "SocketIPCServer::receive(void): dataReceived";
        // Only a complete package renews the time that makeRoom compares; a partial one does not.
        record->lastHeardMs = clock_.elapsed();
        emit dataReceived(name, package, package.size());
        if (!clients_.contains(name))
            return;
    }
}

void SocketIPCServer::dropClient(const QString& name, const char* reason) {
    // Taken out first, so a nested call for the same name does nothing. With the signals cut
    // before the abort, disconnectSocket does not run either, and clientDisconnected is emitted
    // once.
    const std::shared_ptr<IpcClientRecord> record = clients_.take(name);
    if (!record)
        return;
    qWarning("SocketIPCServer: %s %s; connection closed", qPrintable(name), reason);
    record->socket->disconnect(this);
    record->socket->abort();
    record->socket->deleteLater();
    emit clientDisconnected(name);
}

void SocketIPCServer::disconnectSocket() {
    auto* socket = qobject_cast<QLocalSocket*>(sender());
    if (!socket)
        return;
    const QString name = nameOfSocket(socket);
    // Runs when the connection ends without dropClient, which cuts this slot off; the entry goes
    // before the signal, so handlers no longer see the client.
    if (!name.isEmpty()) {
        clients_.remove(name);
        emit clientDisconnected(name);
    }
    socket->deleteLater();
}
