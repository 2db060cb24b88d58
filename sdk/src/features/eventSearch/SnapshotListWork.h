#pragma once

#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "SearchJob.h"
#include "ThreadPool.h"

namespace Quor::eventsearch {

// A step of a fetch that reads a list from its temporary file and asks for the paths its lines name.
// Lines longer than the line limit are skipped whole; blank lines and "#" lines are skipped; a line is cut
// at its first white space.
class SnapshotListWork : public ThreadPool::Work {
public:
    // Bytes of a line, its line end included.
    static constexpr size_t kLineLimit = 256;

    // The work takes the file over.
    SnapshotListWork(EventSearch& search, uint32_t generation, FILE* file) : job_(search, generation), file_(file) {}
    ~SnapshotListWork() override;

    void doWork() override;
    Device* owner() const override;

    // Queues a `Work` for the file on the worker pool; false (the file still the caller's) when it cannot
    // be made.
    template <typename Work>
    static bool queue(const SearchJob& job, FILE* file) {
        std::unique_ptr<Work> work(new (std::nothrow) Work(job.search(), job.generation(), file));
        if (!work)
            return false;
        ThreadPool::instance().addWork(std::move(work));
        return true;
    }

    // The next line of `file` within the limit, without its line end; false at the end of the file.
    static bool readLine(FILE* file, std::string& line);

protected:
    // 1 to go on; any other result ends the list and fails the fetch.
    virtual int processLine(const std::string& line) = 0;

    const SearchJob& job() const { return job_; }

private:
    SearchJob job_;
    FILE* file_;
};

} // namespace Quor::eventsearch
