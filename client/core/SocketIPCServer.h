#pragma once

#include "core/BaseIPCServer.h"
#include "core/IpcClientRecord.h"

#include <QLocalServer>
#include <QMap>

#include <memory>

// The host's transport: the local server "QV7100_IPC" and the registry of the clients that shook hands.
// A new client's handshake is awaited without blocking, so registered clients keep talking meanwhile.
class SocketIPCServer : public BaseIPCServer {
    Q_OBJECT
public:
    SocketIPCServer(int clientLimit, int handshakeWaitMs, QObject* parent = nullptr);
    ~SocketIPCServer() override;

    // Listens for the user only, after removing a socket file on which no host answers. False when another
    // host answers or listening fails.
    bool listen();
    QString serverName() const { return server_.serverName(); }
    QString fullServerName() const { return server_.fullServerName(); }

    QStringList clientNames() const override { return clients_.keys(); }
    const IpcClientRecord* clientRecord(const QString& name) const override;
    qint64 writeToClient(const QString& name, const QByteArray& bytes) override;

    void startReceiving() { receiving_ = true; }
    void stopReceiving() { receiving_ = false; }

private slots:
    void acceptConnection();
    void receive();
    void disconnectSocket();

private:
    void receiveHandshake(QLocalSocket* socket);
    QString registerClient(QLocalSocket* socket, const QByteArray& handshake, const IpcPackageFramer& framer);
    void receiveFrom(const QString& name);
    void dropPendingClient(QLocalSocket* socket);
    QString nameOfSocket(const QLocalSocket* socket) const;
    QString uniqueClientName(const QString& pid) const;

    QLocalServer server_;
    bool receiving_ = false;
    QMap<QString, std::shared_ptr<IpcClientRecord>> clients_;
    QMap<QLocalSocket*, std::shared_ptr<IpcPackageFramer>> pending_;
    int clientLimit_;
    int handshakeWaitMs_;
};
