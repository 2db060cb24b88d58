#pragma once

#include "core/BaseIPCServer.h"
#include "core/IpcClientRecord.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QMap>

#include <memory>

// The host's transport: the local server "QV7100_IPC" and the registry of the clients that shook hands.
// A new client's handshake is awaited without blocking, so registered clients keep talking meanwhile. Any
// program of the user may connect, so what one connection can hold is bounded: at most clientLimit
// connections wait for their handshake (a new one closes the one that waited longest) and none waits past
// handshakeWaitMs; a peer that sends a package over IpcPackageFramer::kMaxPackageSize, or leaves more than
// kWriteBacklogLimit bytes unread, is closed with a warning. Places go to programs that talk: when all
// clientLimit places are taken, a program that shakes hands gets the place of the client that has sent
// nothing for longest, once that is more than idleBoundMs; else it is closed. A client of the suite that
// loses its place this way joins again by itself (SocketIPCClient).
class SocketIPCServer : public BaseIPCServer {
    Q_OBJECT
public:
    static constexpr int kDefaultClientLimit = 64;
    static constexpr int kDefaultHandshakeWaitMs = 10000;
    static constexpr int kDefaultIdleBoundMs = 30000;
    static constexpr qint64 kWriteBacklogLimit = 1024 * 1024;
    // What one connection can hold at most: its unsent bytes, its socket's read buffer and its framer's.
    static constexpr qint64 kBufferLimitPerConnection =
        kWriteBacklogLimit + 3 * IpcPackageFramer::kMaxPackageSize;

    SocketIPCServer(int clientLimit, int handshakeWaitMs, QObject* parent = nullptr,
                    int idleBoundMs = kDefaultIdleBoundMs);
    ~SocketIPCServer() override;

    // Listens for the user only, after removing a socket file on which no host answers. False when another
    // host answers or listening fails.
    bool listen();
    QString serverName() const { return server_.serverName(); }
    QString fullServerName() const { return server_.fullServerName(); }

    QStringList clientNames() const override { return clients_.keys(); }
    const IpcClientRecord* clientRecord(const QString& name) const override;
    qint64 writeToClient(const QString& name, const QByteArray& bytes) override;

    // The connections still waiting for their handshake.
    int pendingConnections() const { return static_cast<int>(pending_.size()); }
    // The bytes held for every connection, both ways.
    qint64 bufferedBytes() const;

    void startReceiving() { receiving_ = true; }
    void stopReceiving() { receiving_ = false; }

private slots:
    void acceptConnection();
    void receive();
    void disconnectSocket();

private:
    struct PendingClient {
        std::shared_ptr<IpcPackageFramer> framer;
        quint64 arrival = 0;
    };

    void admit(QLocalSocket* socket);
    // Frees a place for a program that shook hands, when the registry is full: false when no client has
    // been idle past the bound.
    bool makeRoom();
    void closeLongestPending();
    void receiveHandshake(QLocalSocket* socket);
    QString registerClient(QLocalSocket* socket, const QByteArray& handshake, const IpcPackageFramer& framer);
    void receiveFrom(const QString& name);
    void dropPendingClient(QLocalSocket* socket);
    void dropClient(const QString& name, const char* reason);
    QString nameOfSocket(const QLocalSocket* socket) const;
    QString uniqueClientName(const QString& pid) const;

    QLocalServer server_;
    bool receiving_ = false;
    QMap<QString, std::shared_ptr<IpcClientRecord>> clients_;
    QMap<QLocalSocket*, PendingClient> pending_;
    quint64 arrivals_ = 0;
    int clientLimit_;
    int handshakeWaitMs_;
    int idleBoundMs_;
    QElapsedTimer clock_;
};
