#pragma once

#include <QAbstractSocket>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

class QTcpServer;
class QTcpSocket;

// The auto-test port: accepts test tools on the loopback address, queues the scripts they send and writes
// the recorded lines to all of them, on a thread of its own.
class UiSocketThread : public QThread {
    Q_OBJECT
public:
    static constexpr quint16 port = 8823;

    explicit UiSocketThread(QObject* parent = nullptr);
    // Quits the event loop, which closes the server and every connection, and waits for it.
    ~UiSocketThread() override;

    void setScriptQueue(QStringList* queue, QMutex* mutex);
    // Starts the thread and returns once the server listens (true) or could not (false).
    bool startListening();
    // Sends one line to every connected test tool; any thread.
    void sendLine(const QString& line);

signals:
    void writeMsg(QString message);

public slots:
    void acceptConnectionSlot();
    void disconnectSlot(QTcpSocket* socket);
    void socketErrorSlot(QAbstractSocket::SocketError error);
    void onReadFromSocket(QTcpSocket* socket, const QString& text);

protected:
    void run() override;

private:
    QTcpServer* server_ = nullptr;
    QList<QTcpSocket*> sockets_;
    QStringList* scriptQueue_ = nullptr;
    QMutex* scriptMutex_ = nullptr;
    QSemaphore serverReady_;
    bool listening_ = false;
};
