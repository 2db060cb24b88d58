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
    // Hands a command this process sends to the others to its own receivers too, later on this object's
    // thread, as if the host had relayed it; whether the channel is connected or not.
    void deliverHere(int commandId, const QString& text);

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
