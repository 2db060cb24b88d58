#pragma once

#include "core/BaseIPCClient.h"
#include "core/IpcPackageFramer.h"

#include <QHostAddress>
#include <QLocalSocket>

// The local channel's client transport: a local socket to the host's "QV7100_IPC". The host address and
// port are kept but unused.
class SocketIPCClient : public BaseIPCClient {
    Q_OBJECT
public:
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

private:
    QLocalSocket socket_;
    QHostAddress hostAddress_;
    quint16 port_;
    bool connected_ = false;
    bool receiving_ = false;
    IpcPackageFramer framer_;
};
