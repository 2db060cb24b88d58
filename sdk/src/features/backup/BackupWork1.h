#pragma once

#include <string>

#include "ThreadPool.h"

namespace Quor {
class BackupService;
}

namespace Quor::backup {

// Walks the cameras of a backup: fetches each camera's list and starts the download of every block list
// it names.
class BackupWork1 : public ThreadPool::Work {
public:
    // Holds one pending unit of the service until destroyed.
    explicit BackupWork1(BackupService& service);
    ~BackupWork1() override;

    void doWork() override;
    Device* owner() const override;

private:
    int foreachHeader(const std::string& header);
    int foreachLine(const std::string& filename);

    BackupService& service_;
};

} // namespace Quor::backup
