/*
 * Moves framed packages between the program and the host over one local socket, driven by the
 * socket's signals. connectServer opens the socket; the connected slot sends the handshake and
 * only then sets connected_, which gates read, write and receive. Arriving bytes pass through
 * framer_ and leave as dataReceived while receiving_ is set; a disconnect clears that flag, so
 * startReceiving is needed again afterwards. A failed attempt, handshake or connection ends in
 * scheduleRejoin, whose timer calls connectServer again as long as wanted_ holds.
 */
#include "core/SocketIPCClient.h"

#include "core/IPCPackageWrapper.h"
#include "core/IpcChannelName.h"

#include <QDebug>

SocketIPCClient::SocketIPCClient(const QString& host, quint16 port, QObject* parent)
    : BaseIPCClient(parent), hostAddress_(host), port_(port) {
    connect(&socket_, &QLocalSocket::connected, this, &SocketIPCClient::connected);
    connect(&socket_, &QLocalSocket::readyRead, this, &SocketIPCClient::receive);
    connect(&socket_, &QLocalSocket::disconnected, this, &SocketIPCClient::disconnectSocket);
    connect(&socket_, &QLocalSocket::errorOccurred, this, &SocketIPCClient::socketError);
    rejoinTimer_.setSingleShot(true);
    connect(&rejoinTimer_, &QTimer::timeout, this, &SocketIPCClient::connectServer);
}

SocketIPCClient::~SocketIPCClient() {
    rejoinTimer_.stop();
    // The signals are cut before the abort, which could otherwise run disconnectSocket and emit
    // from an object that is being destroyed.
    socket_.disconnect(this);
    socket_.abort();
}

void SocketIPCClient::connectServer() {
    wanted_ = true;
    if (socket_.state() != QLocalSocket::UnconnectedState) {
        return;
    }
    // A package cut off by the last disconnect must not be joined to the first bytes of the new
    // connection.
    framer_ = IpcPackageFramer();
    socket_.connectToServer(QString::fromLatin1(kIpcServerName), QIODevice::ReadWrite);
}

void SocketIPCClient::disconnectServer() {
    // Cleared before the close: the close can lead to disconnectSocket, whose scheduleRejoin would
    // otherwise start the timer again.
    wanted_ = false;
    rejoinTimer_.stop();
    socket_.close();
}

void SocketIPCClient::scheduleRejoin() {
    if (!wanted_ || rejoinTimer_.isActive()) {
        return;
    }
    qDebug() << "SocketIPCClient: joining the channel again in" << rejoinWaitMs_ << "ms";
    rejoinTimer_.start(rejoinWaitMs_);
    // Doubled after the start, so the waits run 1000, 2000, 4000, 8000 and then stay at 8000 ms.
    rejoinWaitMs_ = qMin(rejoinWaitMs_ * 2, kLongestRejoinWaitMs);
}

// No host, or a host that went: the connection is tried again. A connected socket's errors end in
// disconnected, which does the same.
void SocketIPCClient::socketError(QLocalSocket::LocalSocketError error) {
    if (!connected_) {
        qDebug() << "SocketIPCClient: no channel:" << error;
        // connectServer returns early unless the socket is unconnected, so the failed attempt is
        // cleared away before the next one.
        socket_.abort();
        scheduleRejoin();
    }
}

qint64 SocketIPCClient::read(char* buffer, qint64 maxCount) {
    return connected_ ? socket_.read(buffer, maxCount) : -1;
}

qint64 SocketIPCClient::write(const char* bytes, qint64 count) {
    if (!connected_)
        return -1;
    const qint64 written = socket_.write(bytes, count);
    socket_.waitForBytesWritten(kIpcWriteWaitMs);
    // The count is what the socket accepted, even when the wait above timed out.
    return written;
}

void SocketIPCClient::connected() {
    qDebug() << "SocketIPCClient::connected()";
    int clientKind = 0;
    emit serverConnecting(clientKind);
    QString handshake;
    IPCPackageWrapper::wrapPackage(handshake, 0, 1, QString::number(clientKind));
    const QByteArray bytes = handshake.toUtf8();
    const qint64 written = socket_.write(bytes);
    socket_.waitForBytesWritten(kIpcWriteWaitMs);
    if (written <= 0) {
        qDebug() << "SocketIPCClient::connected(): write handshake error";
        socket_.abort();
        scheduleRejoin();
        return;
    }
    connected_ = true;
    rejoinWaitMs_ = kFirstRejoinWaitMs;
    emit serverConnected();
}

void SocketIPCClient::disconnectSocket() {
    // Remembered so that serverDisconnected is emitted only after a serverConnected.
    const bool wasConnected = connected_;
    connected_ = false;
    receiving_ = false;
    if (wasConnected) {
        emit serverDisconnected();
    }
    socket_.close();
    scheduleRejoin();
}

// A command's handler may write to the channel and wait for it; what that wait reads into the socket gets no
// readyRead of its own, so the socket is emptied again until nothing is left.
void SocketIPCClient::receive() {
    while (connected_ && receiving_ && socket_.bytesAvailable() > 0) {
        framer_.append(socket_.readAll());
        for (QByteArray package = framer_.takePackage(); !package.isEmpty(); package = framer_.takePackage()) {
            qDebug() << "SocketIPCServer::receive(void): dataReceived";
            emit dataReceived(package, package.size());
            if (!receiving_)
                return;
        }
    }
}
