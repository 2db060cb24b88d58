/*
 * Declares what the host side offers for its clients, which are addressed by name: look-ups and
 * sending as pure virtual calls, arrivals and connection changes as signals.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

struct IpcClientRecord;

// The host side of the local channel's transport.
class BaseIPCServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QStringList clientNames() const = 0;
    virtual const IpcClientRecord* clientRecord(const QString& name) const = 0;
    virtual qint64 writeToClient(const QString& name, const QByteArray& bytes) = 0;

signals:
    void dataReceived(QString name, QByteArray& bytes, qint64 count);
    // Carries bytes but no client name, unlike the other signals here.
    void newClientConnecting(QByteArray& bytes, qint64 count);
    void newClientConnected(QString name);
    void clientDisconnected(QString name);
};
