#include "UiSocketThread.h"

#include "IfTcpSocket.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

UiSocketThread::UiSocketThread(QObject* parent) : QThread(parent) {
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
}

UiSocketThread::~UiSocketThread() {
    quit();
    wait();
}

void UiSocketThread::setScriptQueue(QStringList* queue, QMutex* mutex) {
    scriptQueue_ = queue;
    scriptMutex_ = mutex;
}

bool UiSocketThread::startListening() {
    start();
    serverReady_.acquire();
    return listening_;
}

void UiSocketThread::sendLine(const QString& line) {
    emit writeMsg(line);
}

// The server, the sockets and their wrappers live on this thread; this object lives on its creator's, so
// every connection to it here is direct.
void UiSocketThread::run() {
    QTcpServer server;
    server_ = &server;
    server.setMaxPendingConnections(1);
    connect(&server, &QTcpServer::newConnection, &server, [this] { acceptConnectionSlot(); });
    // Loopback only: anyone who reaches the port moves the operator's mouse and reads every key typed.
    listening_ = server.listen(QHostAddress::LocalHost, port);
    serverReady_.release();
    exec();
    server.close();
    qDeleteAll(sockets_);
    sockets_.clear();
    server_ = nullptr;
}

void UiSocketThread::acceptConnectionSlot() {
    QTcpSocket* socket = server_->nextPendingConnection();
    if (socket == nullptr) {
        return;
    }
    auto* wrapper = new IfTcpSocket(socket);
    connect(wrapper, &IfTcpSocket::readFromSocket, wrapper,
            [this](QTcpSocket* from, const QString& text) { onReadFromSocket(from, text); }, Qt::DirectConnection);
    connect(this, &UiSocketThread::writeMsg, wrapper, &IfTcpSocket::onWriteMsg, Qt::QueuedConnection);
    connect(socket, &QTcpSocket::disconnected, socket, [this, socket] { disconnectSlot(socket); });
    connect(socket, &QTcpSocket::errorOccurred, socket,
            [this](QAbstractSocket::SocketError error) { socketErrorSlot(error); });
    sockets_.append(socket);
    socket->write(QByteArrayLiteral("\r\nclient ") + socket->peerAddress().toString().toUtf8() +
                  QByteArrayLiteral(" connected\r\n"));
}

void UiSocketThread::disconnectSlot(QTcpSocket* socket) {
    if (sockets_.removeOne(socket)) {
        socket->deleteLater();
    }
}

void UiSocketThread::socketErrorSlot(QAbstractSocket::SocketError) {}

void UiSocketThread::onReadFromSocket(QTcpSocket* socket, const QString& text) {
    socket->write(QByteArrayLiteral("\r\n start receive:\r\n") + text.toLatin1() +
                  QByteArrayLiteral("\r\n end receive.\r\n"));
    if (!sockets_.contains(socket) || scriptQueue_ == nullptr || scriptMutex_ == nullptr) {
        return;
    }
    QMutexLocker lock(scriptMutex_);
    scriptQueue_->append(text);
}
