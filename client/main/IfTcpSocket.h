#pragma once

#include <QObject>
#include <QString>

class QTcpSocket;

// One accepted test tool's connection: hands on what it sends, writes recorded lines to it.
class IfTcpSocket : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the socket and drops what arrived before.
    explicit IfTcpSocket(QTcpSocket* socket);

signals:
    void readFromSocket(QTcpSocket* socket, QString text);

public slots:
    void onReadyRead();
    void onWriteMsg(const QString& message);

private:
    QTcpSocket* socket_;
};
