#pragma once

#include <cstdio>
#include <string>

#include "ThreadPool.h"

namespace Quor {
class BackupService;
}

namespace Quor::backup {

// Downloads the files one block list names into the backup folder, keeping or continuing those already
// there when the backup resumes.
class BackupWork2 : public ThreadPool::Work {
public:
    // Takes over the block list file; holds one pending unit of the service until destroyed.
    BackupWork2(BackupService& service, FILE* blockList);
    ~BackupWork2() override;

    void doWork() override;
    Device* owner() const override;

private:
    int processLine(const std::string& line, int32_t resumeDownload);
    // The local path of a block-list line in `path`; 1, 4000011, 1006 or 1008.
    int localPathOf(const std::string& line, std::string& path) const;
    // False when the existing file is complete and needs no request.
    bool prepareLocalFile(const std::string& path, int32_t resumeDownload);

    BackupService& service_;
    FILE* blockList_;
    int64_t offset_ = 0;
};

} // namespace Quor::backup
