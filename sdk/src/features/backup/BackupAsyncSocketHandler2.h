#pragma once

#include <cstdio>
#include <string>

#include "HttpAsyncSocketHandler.h"

namespace Quor::backup {

// Receives one file of a backup, or the player package, appending to its local path.
class BackupAsyncSocketHandler2 : public HttpAsyncSocketHandler {
public:
    // `resumable`: a cut answer that the recorder confirmed with a "Range" line stays for a later resume.
    BackupAsyncSocketHandler2(BackupService& service, SimpleAsyncSocket* socket, std::string path, bool resumable);
    ~BackupAsyncSocketHandler2() override;

protected:
    int processHttpHeader() override;
    int processHttpContent(const char* data, int32_t size) override;
    int processHttpEnd() override;

private:
    std::string path_;
    bool resumable_;
    FILE* file_ = nullptr;
};

} // namespace Quor::backup
