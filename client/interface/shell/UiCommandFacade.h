#pragma once

#include <QObject>
#include <QSet>
#include <QUuid>

class BaseCommand;
class UiWorkThread;

// Sends commands to the command worker and runs their completion step in the thread this facade lives in.
// A command must stay alive until its complete has run. Destroying the facade leaves the worker running.
// The worker announces every command it ran to every facade: each completes only those it sent itself.
class UiCommandFacade : public QObject {
    Q_OBJECT
public:
    explicit UiCommandFacade(UiWorkThread* worker);

    void sendCommand(BaseCommand* command);

signals:
    void signalSendCommand(BaseCommand* command, QUuid tag);

public slots:
    void slotCompleteCommad(BaseCommand* command, QUuid tag);

private:
    UiWorkThread* worker_;
    QSet<QUuid> sent_;
};
