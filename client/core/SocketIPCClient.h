#pragma once

#include "core/BaseIPCClient.h"
#include "core/IpcPackageFramer.h"

#include <QHostAddress>
#include <QLocalSocket>
#include <QTimer>

// The local channel's client transport: a local socket to the host's "QV7100_IPC". The host address and
// port are kept but unused. A connection that the host closes (it may give an idle client's place to a new
// program) or that finds no host is tried again by itself, after 1 s and then twice as long each time up to
// kLongestRejoinWaitMs, until disconnectServer; each new connection shakes hands anew.
class SocketIPCClient : public BaseIPCClient {
    Q_OBJECT
public:
    static constexpr int kFirstRejoinWaitMs = 1000;
    static constexpr int kLongestRejoinWaitMs = 8000;

    SocketIPCClient(const QString& host, quint16 port, QObject* parent = nullptr);
    ~SocketIPCClient() override;

    void connectServer() override;
    void disconnectServer() override;
    qint64 read(char* buffer, qint64 maxCount) override;
    qint64 write(const char* bytes, qint64 count) override;
    void startReceiving() override { receiving_ = true; }
    void stopReceiving() override { receiving_ = false; }
    bool isConnected() override { return connected_; }

private slots:
    void connected();
    void disconnectSocket();
    void receive();
    void socketError(QLocalSocket::LocalSocketError error);

private:
    void scheduleRejoin();

    QLocalSocket socket_;
    QHostAddress hostAddress_;
    quint16 port_;
    bool connected_ = false;
    bool receiving_ = false;
    IpcPackageFramer framer_;
    // Whether the owner wants the channel: cleared by disconnectServer, so that nothing rejoins then.
    bool wanted_ = false;
    QTimer rejoinTimer_;
    int rejoinWaitMs_ = kFirstRejoinWaitMs;
};
