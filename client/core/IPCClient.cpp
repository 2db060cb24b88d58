/*
 * Wraps outgoing commands as packages for a socket transport and turns the packages that arrive
 * into recvCmd signals. The transport's serverConnecting signal is answered with the client kind;
 * reception starts and dataReceived is connected only once serverConnected arrives.
 */
#include "core/IPCClient.h"

#include "core/IPCPackageWrapper.h"
#include "core/SocketIPCClient.h"

#include <QDebug>
#include <QMetaObject>

IPCClient::IPCClient(const QString& host, quint16 port, int clientKind, QObject* parent)
    : QObject(parent), transport_(std::make_unique<SocketIPCClient>(host, port)), clientKind_(clientKind) {
    qDebug() << "IPCClient " << ":" << clientKind;
    // Both signals are connected before connectServer, so that none raised during that call is
    // lost.
    connect(transport_.get(), &BaseIPCClient::serverConnecting, this, &IPCClient::connecting);
    connect(transport_.get(), &BaseIPCClient::serverConnected, this, &IPCClient::connected);
    transport_->connectServer();
}

// Defaulted here, where SocketIPCClient is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
IPCClient::~IPCClient() = default;

void IPCClient::sendToServer(int routingType, int commandId, const QString& text) {
    qDebug() << "IPCClient::sendToServer " << ":" << routingType;
    QString package;
    IPCPackageWrapper::wrapPackage(package, routingType, commandId, text);
    const QByteArray bytes = package.toUtf8();
    const qint64 written = transport_->write(bytes.constData(), bytes.size());
    qDebug() << "IPCClient::sendToServer " << written << ":" << bytes.size();
}

bool IPCClient::isConnected() const {
    return transport_ && transport_->isConnected();
}

// Queued even on the same thread, so the caller returns before any receiver runs; the text is
// captured by value to last until then.
void IPCClient::deliverHere(int commandId, const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, commandId, text] { emit recvCmd(commandId, text); }, Qt::QueuedConnection);
}

void IPCClient::recvFromServer(QByteArray& bytes, qint64 count) {
    qDebug() << "IPCClient::recvFromServer " << ":" << count;
    QString text;
    int commandId = 0;
    // A package without a CMD element carries no command.
    if (IPCPackageWrapper::unwrapPackage(text, commandId, bytes.constData(), count) < 0)
        return;
    emit recvCmd(commandId, text);
}

// Answers through the reference, so the signal must be delivered directly, not queued.
void IPCClient::connecting(int& clientKind) {
    qDebug() << "IPCClient::connecting()";
    clientKind = clientKind_;
}

// Also after the transport joined the channel again: the packages are taken once.
void IPCClient::connected() {
    qDebug() << "IPCClient::connected()";
    transport_->startReceiving();
    connect(transport_.get(), &BaseIPCClient::dataReceived, this, &IPCClient::recvFromServer,
            Qt::UniqueConnection);
}
