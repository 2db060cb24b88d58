#pragma once

#include <QRunnable>

#include <functional>

class QThreadPool;

// A call run on a QThreadPool whose hand-over to the pool's thread ThreadSanitizer can follow. Qt, built
// without the sanitizer, passes a job to its thread inside libQt6Core; the job marks the hand-over itself,
// so that the thread running it is seen to come after the one that started it. Deletes itself once run.
class PoolJob final : public QRunnable {
public:
    static void start(QThreadPool& pool, std::function<void()> call);

    void run() override;

private:
    explicit PoolJob(std::function<void()> call) : call_(std::move(call)) {}

    std::function<void()> call_;
};
