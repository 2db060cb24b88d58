#include "core/IPCServer.h"

#include "core/BaseIPCServer.h"
#include "core/IPCPackageWrapper.h"
#include "core/IpcClientRecord.h"

#include <QDebug>
#include <QThread>

namespace {

// The commands the host handles itself, and the id each is relayed with (0: not relayed).
struct HostCommand {
    int id;
    int relayedId;
};
constexpr HostCommand kHostCommands[] = {{2, 2}, {3, 3}, {1004, 1004}, {1005, 2}, {2005, 0}};

}  // namespace

IPCServer::IPCServer(BaseIPCServer* transport, QObject* parent) : QObject(parent), transport_(transport) {
    if (!transport_)
        return;
    connect(transport_, &BaseIPCServer::dataReceived, this, &IPCServer::recvFromClient);
    connect(transport_, &BaseIPCServer::newClientConnected, this, &IPCServer::connected);
    connect(transport_, &BaseIPCServer::clientDisconnected, this, &IPCServer::disconnected);
}

void IPCServer::sendToClient(const QString& name, int routingType, int commandId, const QString& text) {
    qDebug() << "IPCServer::sendToClient " << name << ":" << routingType;
    QString package;
    IPCPackageWrapper::wrapPackage(package, routingType, commandId, text);
    if (transport_)
        transport_->writeToClient(name, package.toUtf8());
}

void IPCServer::sendToClients(int routingType, int commandId, const QString& text, const QString& senderName) {
    if (!transport_)
        return;
    switch (routingType) {
    case RouteToHost:
        qDebug() << "in IPCServer::sendToClients: " << QThread::currentThread();
        emit processCmd(commandId, text);
        break;
    case RouteToAll:
        for (const QString& name : transport_->clientNames())
            sendToClient(name, routingType, commandId, text);
        break;
    case RouteToOthers:
        for (const QString& name : transport_->clientNames()) {
            if (name != senderName)
                sendToClient(name, routingType, commandId, text);
        }
        break;
    case RouteToKind0:
    case RouteToKind1:
    case RouteToKind2:
        sendToKind(routingType - RouteToKind0, routingType, commandId, text);
        break;
    default:
        break;
    }
}

void IPCServer::sendToKind(int clientKind, int routingType, int commandId, const QString& text) {
    for (const QString& name : transport_->clientNames()) {
        const IpcClientRecord* record = transport_->clientRecord(name);
        if (record && record->clientKind == clientKind)
            sendToClient(name, routingType, commandId, text);
    }
}

void IPCServer::recvFromClient(QString name, QByteArray& bytes, qint64 count) {
    qDebug() << "IPCServer::recvFromClient " << name << ":" << count;
    QString text;
    int commandId = 0;
    const int routingType = IPCPackageWrapper::unwrapPackage(text, commandId, bytes.constData(), count);
    if (routingType < 0)
        return;
    int relayedId = commandId;
    for (const HostCommand& command : kHostCommands) {
        if (command.id == commandId) {
            emit processCmd(commandId, text);
            relayedId = command.relayedId;
        }
    }
    if (relayedId != 0)
        sendToClients(routingType, relayedId, text, name);
}

void IPCServer::connected(QString name) {
    Q_UNUSED(name);
    qDebug() << "IPCServer::connected()";
    emit connectClient();
}

void IPCServer::disconnected(QString name) {
    qDebug() << "IPCServer::disconnected():" << name;
    emit disconnectClient();
}
