/*
 * Declares the interface of a local-channel client transport: slots to connect, send and receive,
 * and signals for connection changes and incoming bytes. The name is the one thing kept here.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The client side of the local channel's transport.
class BaseIPCClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    virtual void connectServer() = 0;
    virtual void disconnectServer() = 0;
    virtual qint64 read(char* buffer, qint64 maxCount) = 0;
    virtual qint64 write(const char* bytes, qint64 count) = 0;
    virtual void startReceiving() = 0;
    virtual void stopReceiving() = 0;
    virtual bool isConnected() = 0;
    virtual void setName(const QString& name) { name_ = name; }
    virtual QString name() { return name_; }

signals:
    // A non-const reference cannot be copied into a queued connection, so receivers have to be
    // connected directly.
    void dataReceived(QByteArray& bytes, qint64 count);
    void serverConnecting(int& clientKind);
    void serverConnected();
    void serverDisconnected();

private:
    QString name_;
};
