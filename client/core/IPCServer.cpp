/*
 * Takes packages from the transport, emits processCmd for the commands listed in kHostCommands,
 * and relays packages by routing type. A received package is unwrapped, looked up in the table,
 * possibly given another id or routing, and then wrapped anew for each addressee. Connects and
 * disconnects of clients are passed on as signals without the client's name.
 */
#include "core/IPCServer.h"

#include "core/BaseIPCServer.h"
#include "core/IPCPackageWrapper.h"
#include "core/IpcClientRecord.h"

#include <QDebug>
#include <QThread>

namespace {

// The package's own routing type, for the relay of a host command.
constexpr int kAsRouted = -1;

// The commands the host handles itself, the id each is relayed with (0: not relayed) and to whom.
struct HostCommand {
    int id;
    int relayedId;
    int relayedRouting;
};
// The answer to command 3 also goes to the other programs (it is sent to the host): a first instance that
// asks whether its other monitors' instances still run has no other way to hear them.
constexpr HostCommand kHostCommands[] = {{2, 2, kAsRouted},
                                         {3, 3, kAsRouted},
                                         {1004, 1004, kAsRouted},
                                         {1005, 2, kAsRouted},
                                         {2005, 2005, IPCServer::RouteToOthers}};

}  // namespace

// The transport is not owned and must outlive the use of this object. With a null one nothing is
// connected and nothing is sent.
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

// senderName matters only for RouteToOthers; a name that matches no client leaves nobody out.
void IPCServer::sendToClients(int routingType, int commandId, const QString& text, const QString& senderName) {
    if (!transport_)
        return;
    switch (routingType) {
    case RouteToHost:
        qDebug() << "in IPCServer::sendToClients: " << QThread::currentThread();
        emit processCmd(commandId, text);
        break;
    // The sender is among the addressees here and gets its own command back.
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
    // The kind is the distance from RouteToKind0: RouteToKind2 is 5, and 5 - 3 gives kind 2.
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
        // A name without a record is skipped, as its kind is unknown.
        if (record && record->clientKind == clientKind)
            sendToClient(name, routingType, commandId, text);
    }
}

// Command 1005 reaches processCmd as 1005 but is relayed as 2 with the package's own routing.
// Command 2005 goes to every client but its sender, whatever routing it came with. An id outside
// the table is relayed unchanged.
void IPCServer::recvFromClient(QString name, QByteArray& bytes, qint64 count) {
    qDebug() << "IPCServer::recvFromClient " << name << ":" << count;
    QString text;
    int commandId = 0;
    const int routingType = IPCPackageWrapper::unwrapPackage(text, commandId, bytes.constData(), count);
    // Covers a package without a CMD element as well as one whose own type is negative.
    if (routingType < 0)
        return;
    int relayedId = commandId;
    int relayedRouting = routingType;
    for (const HostCommand& command : kHostCommands) {
        if (command.id == commandId) {
            emit processCmd(commandId, text);
            relayedId = command.relayedId;
            if (command.relayedRouting != kAsRouted)
                relayedRouting = command.relayedRouting;
        }
    }
    // The text is relayed unchanged. A package whose own id is missing or 0 stops here too.
    if (relayedId != 0)
        sendToClients(relayedRouting, relayedId, text, name);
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
