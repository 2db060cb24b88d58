#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QThreadPool>
#include <QUuid>

#include <deque>
#include <functional>

// Work for single recorders on a small pool of threads. One recorder's jobs run one at a time, in the order
// they were posted; different recorders' jobs run side by side, so a recorder that stops answering holds up
// only its own work. Calls a job hands back to the owner's thread (callBack) run there in the order they
// were made, and a job counts as running until the owner's thread has run everything it handed back.
// post, busy, idle and finish belong to the owner's thread.
class RecorderJobs {
public:
    RecorderJobs(QObject& owner, int maxThreads);
    ~RecorderJobs();
    RecorderJobs(const RecorderJobs&) = delete;
    RecorderJobs& operator=(const RecorderJobs&) = delete;

    void post(const QUuid& recorder, std::function<void()> job);
    bool busy(const QUuid& recorder) const { return queues_.contains(recorder); }
    bool idle() const { return queues_.isEmpty(); }
    // Called on the owner's thread whenever a recorder has no more work.
    void setOnIdleRecorder(std::function<void()> onIdle) { onIdle_ = std::move(onIdle); }
    // Runs a call on the pool beside the jobs, for a wait that a job wants to bound.
    void runAside(std::function<void()> call);
    // Queues a call for the owner's thread behind the calls handed back before.
    void callBack(std::function<void()> call);
    // Drops the jobs not yet started, waits for the started ones and runs what they handed back.
    void finish();

    // The recorder whose job runs on the calling thread; null on any other thread.
    static QUuid currentRecorder();

private:
    void start(const QUuid& recorder);
    void finished(const QUuid& recorder);
    void runCallBacks();

    QObject& owner_;
    QThreadPool pool_;
    // Apart from the jobs' pool, so that jobs waiting for their side calls cannot take every thread of it.
    QThreadPool asidePool_;
    // Each recorder with work: its running job first, then those waiting.
    QHash<QUuid, std::deque<std::function<void()>>> queues_;
    std::function<void()> onIdle_;
    QMutex callBackMutex_;
    std::deque<std::function<void()>> callBacks_;
};
