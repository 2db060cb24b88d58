/*
 * Runs each recorder's jobs in order by keeping a queue per recorder, of which only the front job
 * is in the pool. When that job ends, its thread hands finished() to the owner's thread, which
 * drops the front and starts the next. The queues have no lock, as they belong to the owner's
 * thread; the call-back list is shared with the pool's threads and has a mutex.
 */
#include "core/RecorderJobs.h"

#include <QMetaObject>
#include <QMutexLocker>

#include "core/PoolJob.h"

namespace {

thread_local QUuid runningFor;

// Idle pool threads end after this, so an idle client keeps none awake.
constexpr int kIdleThreadExpiryMs = 30000;

} // namespace

RecorderJobs::RecorderJobs(QObject& owner, int maxThreads) : owner_(owner) {
    for (QThreadPool* pool : {&pool_, &asidePool_}) {
        pool->setMaxThreadCount(maxThreads);
        pool->setExpiryTimeout(kIdleThreadExpiryMs);
    }
}

RecorderJobs::~RecorderJobs() {
    pool_.waitForDone();
    asidePool_.waitForDone();
}

QUuid RecorderJobs::currentRecorder() {
    return runningFor;
}

void RecorderJobs::post(const QUuid& recorder, std::function<void()> job) {
    std::deque<std::function<void()>>& queue = queues_[recorder];
    queue.push_back(std::move(job));
    // A size of 1 means nothing was running for this recorder; otherwise finished() starts the job
    // in its turn.
    if (queue.size() == 1) {
        start(recorder);
    }
}

void RecorderJobs::start(const QUuid& recorder) {
    // A copy: the entry stays in the queue and marks the recorder busy while the job runs.
    std::function<void()> job = queues_[recorder].front();
    PoolJob::start(pool_, [this, recorder, job = std::move(job)] {
        runningFor = recorder;
        job();
        runningFor = QUuid();
        // Queued behind the calls the job itself handed back, so those run before the next job
        // starts.
        callBack([this, recorder] { finished(recorder); });
    });
}

void RecorderJobs::finished(const QUuid& recorder) {
    const auto found = queues_.find(recorder);
    if (found == queues_.end()) {
        return;
    }
    found->pop_front();
    if (!found->empty()) {
        start(recorder);
        return;
    }
    queues_.erase(found);
    if (onIdle_) {
        onIdle_();
    }
}

void RecorderJobs::runAside(std::function<void()> call) {
    PoolJob::start(asidePool_, std::move(call));
}

void RecorderJobs::callBack(std::function<void()> call) {
    bool first = false;
    {
        QMutexLocker lock(&callBackMutex_);
        // Only the call that finds the list empty posts an event; runCallBacks() then drains later
        // ones too.
        first = callBacks_.empty();
        callBacks_.push_back(std::move(call));
    }
    if (first) {
        QMetaObject::invokeMethod(&owner_, [this] { runCallBacks(); }, Qt::QueuedConnection);
    }
}

void RecorderJobs::runCallBacks() {
    for (;;) {
        std::function<void()> call;
        {
            QMutexLocker lock(&callBackMutex_);
            if (callBacks_.empty()) {
                return;
            }
            call = std::move(callBacks_.front());
            callBacks_.pop_front();
        }
        // Run without the mutex, so that the call may itself use callBack().
        call();
    }
}

void RecorderJobs::finish() {
    // Only the first job of each recorder is in the pool; it runs, the others are dropped.
    for (auto& queue : queues_) {
        queue.resize(1);
    }
    pool_.waitForDone();
    asidePool_.waitForDone();
    // The calls to finished() are among these; each finds its queue cut to the front job, so no
    // dropped job starts.
    runCallBacks();
    queues_.clear();
}
