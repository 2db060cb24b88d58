#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QUuid>

#include <memory>

class DVRConnectManager;
class IfCommandFacade;
class SearchThread;

// The visual search's logic: holds one recorder (and one of its playback units) and asks it, on a short-lived
// SearchThread, for one picture per slice of a span. The pictures reach the recorder's media callback (the
// client's playback callback) with each slice's index as user data, not this object. Lives on the GUI thread;
// the recorder's disconnection arrives on the connection manager's thread.
class IfVisualSearch : public QObject {
    Q_OBJECT

public:
    explicit IfVisualSearch(QObject* parent = nullptr);
    ~IfVisualSearch() override;
    IfVisualSearch(const IfVisualSearch&) = delete;
    IfVisualSearch& operator=(const IfVisualSearch&) = delete;

    // Binds the recorder; whether one of its playback units is held.
    bool setDevice(const QUuid& recorder);
    // Starts the snapshot request of `count` (1 to 24) slices of `stepMs` from `start`; false when a request
    // still runs after waiting about 10 seconds, without a held recorder or for another count.
    bool search(int camera, const QDateTime& start, qint64 stepMs, int count);
    // The same with the camera of the last accepted search; false before one.
    bool searchAgain(const QDateTime& start, qint64 stepMs, int count);
    // Gives the playback unit back and forgets the recorder; always true.
    bool releaseDevice();
    bool isBusy() const;
    // Whether the current snapshot thread, if any, has ended.
    bool isIdle() const;

public slots:
    void onDvrDisconnected(QUuid recorder);

signals:
    void dvrDisconnected(QUuid recorder);

private:
    // With stateMutex held.
    void stopThread();
    void release();

    DVRConnectManager* connectionManager = nullptr;
    std::unique_ptr<IfCommandFacade> commandFacade;

    // Guards the state below: the GUI thread and the manager's thread both change it.
    mutable QMutex stateMutex;
    std::unique_ptr<SearchThread> thread;
    QUuid recorder;
    bool deviceHeld = false;
    bool busy = false;
    int lastCamera = -1;
};
