#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class BaseIPCServer;

// The host's relay: handles the commands meant for the host and passes every package on to the clients
// its routing type names.
class IPCServer : public QObject {
    Q_OBJECT
public:
    // Routing types of the packages, the addressees of a relay.
    enum IpcRoutingType { RouteToHost = 0, RouteToAll, RouteToOthers, RouteToKind0, RouteToKind1, RouteToKind2 };

    explicit IPCServer(BaseIPCServer* transport, QObject* parent = nullptr);

    void sendToClient(const QString& name, int routingType, int commandId, const QString& text);
    void sendToClients(int routingType, int commandId, const QString& text, const QString& senderName);

signals:
    void processCmd(int commandId, QString text);
    void disconnectClient();
    void connectClient();

public slots:
    void recvFromClient(QString name, QByteArray& bytes, qint64 count);
    void connected(QString name);
    void disconnected(QString name);

private:
    void sendToKind(int clientKind, int routingType, int commandId, const QString& text);

    BaseIPCServer* transport_;
};
