#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class SocketIPCClient;

// The process's client of the local channel: sends commands to the host and signals those it relays here.
class IPCClient : public QObject {
    Q_OBJECT
public:
    IPCClient(const QString& host, quint16 port, int clientKind, QObject* parent = nullptr);
    ~IPCClient() override;

    void sendToServer(int routingType, int commandId, const QString& text);
    bool isConnected() const;

signals:
    void recvCmd(int commandId, QString text);

public slots:
    void recvFromServer(QByteArray& bytes, qint64 count);
    void connecting(int& clientKind);
    void connected();

private:
    std::unique_ptr<SocketIPCClient> transport_;
    int clientKind_;
};
