#pragma once

#include <QThread>
#include <QUuid>

class BaseCommand;

// The process's one command worker: a thread running an event loop in which queued commands execute one after
// the other. Made and started on first use; the application object's end quits and joins it. The object
// lives in its own thread once a facade has moved it there, so its slot runs on the worker.
class UiWorkThread : public QThread {
    Q_OBJECT
public:
    static UiWorkThread* instance();
    ~UiWorkThread() override;

signals:
    void signalCompleteCommand(BaseCommand* command, QUuid tag);

public slots:
    void slotExecuteCommad(BaseCommand* command, QUuid tag);

private:
    UiWorkThread() = default;
    static void release();
};
