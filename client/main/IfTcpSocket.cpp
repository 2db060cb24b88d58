/*
 * Passes what one read of the socket yields on as Latin-1 text and writes messages back as UTF-8.
 */
#include "IfTcpSocket.h"

#include <QTcpSocket>

namespace {
// Arrivals this short are line noise of the tools, not scripts.
constexpr qint64 shortestScript = 6;
}

IfTcpSocket::IfTcpSocket(QTcpSocket* socket) : QObject(socket), socket_(socket) {
    connect(socket_, &QTcpSocket::readyRead, this, &IfTcpSocket::onReadyRead, Qt::DirectConnection);
    socket_->readAll();
}

void IfTcpSocket::onReadyRead() {
    const QByteArray bytes = socket_->readAll();
    // Counts the bytes of one read: five are dropped, six go on.
    if (bytes.size() >= shortestScript) {
        emit readFromSocket(socket_, QString::fromLatin1(bytes));
    }
}

void IfTcpSocket::onWriteMsg(const QString& message) {
    socket_->write(message.toUtf8());
}
